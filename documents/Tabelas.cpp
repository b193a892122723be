// The document operations' tables in the schema registry.
#include "documents/Tabelas.h"

#include "shell/Schema.h"

namespace documents {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // The cross discounts: a discount of a customer type for a product's discount type, per
    // discount table (1 to 4). The re-pricing reads the first; the export copies the table whole.
    using schema::Column;
    using schema::Type;
    const auto zero = [](const char* nome, Type t) {
        return Column{QString::fromLatin1(nome), t, 0, false, false, QStringLiteral("0")};
    };
    schema::registerTable({QStringLiteral("TabDescontos"),
                           {zero("IDTipoProduto", Type::Integer), zero("IDTipoCliente", Type::Integer),
                            zero("IdTabela", Type::SmallInt), zero("PercDesconto", Type::Money),
                            zero("PercDesconto2", Type::Money)},
                           {},
                           {schema::Index{QStringLiteral("IX_TabDescontos_Tipos"),
                                          {QStringLiteral("IDTipoProduto"), QStringLiteral("IDTipoCliente")}}}});
}

}  // namespace documents
