// The catalogue's columns in the schema registry.
#include "catalogue/Tabelas.h"

#include "shell/Schema.h"

namespace catalogue {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    using schema::Type;
    using schema::zero;
    // The credit settings of customers and suppliers, which the credit control reads beside the
    // balances the current-account postings keep: the control switch, the entity's currency, the
    // credit limit, the most days an entry may stay unpaid and whether the pending balance counts
    // against the limit (1).
    for (const char* tabela : {"Cliente", "Fornecedor"})
        schema::extendTable(QString::fromLatin1(tabela),
                            {zero(QStringLiteral("CtrCreditoEntidade"), Type::SmallInt),
                             zero(QStringLiteral("MoedaBase"), Type::SmallInt),
                             zero(QStringLiteral("LimiteCreditoEntidade"), Type::Money),
                             zero(QStringLiteral("NMaxDiasCreEntidade"), Type::SmallInt),
                             zero(QStringLiteral("IncRespLimEntidade"), Type::SmallInt)});
}

}  // namespace catalogue
