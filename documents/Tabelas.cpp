// The document operations' tables in the schema registry.
#include "documents/Tabelas.h"

#include "shell/Schema.h"

namespace documents {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // Recalculation and re-pricing: the discount of a customer type for a product's discount
    // type, read by a product's price for a customer.
    using schema::Column;
    using schema::Type;
    schema::registerTable({QStringLiteral("TabDescontos"),
                           {Column{QStringLiteral("IDTipoProduto"), Type::Integer, 0, true, false, QStringLiteral("0")},
                            Column{QStringLiteral("IDTipoCliente"), Type::Integer, 0, true, false, QStringLiteral("0")},
                            Column{QStringLiteral("PercDesconto"), Type::Money, 0, true, false, QStringLiteral("0")}}});
}

}  // namespace documents
