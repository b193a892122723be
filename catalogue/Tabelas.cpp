// The catalogue's columns in the schema registry.
#include "catalogue/Tabelas.h"

#include "shell/Schema.h"

namespace catalogue {

namespace {

using schema::Column;
using schema::Type;

Column zero(const char* nome, Type t) { return Column{QString::fromLatin1(nome), t, 0, false, false, QStringLiteral("0")}; }

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // The credit settings of customers and suppliers, which the credit control reads beside the
    // balances the current-account postings keep: the control switch, the entity's currency, the
    // credit limit, the most days an entry may stay unpaid and whether the pending balance counts
    // against the limit (1).
    for (const char* tabela : {"Cliente", "Fornecedor"})
        schema::extendTable(QString::fromLatin1(tabela),
                            {zero("CtrCreditoEntidade", Type::SmallInt), zero("MoedaBase", Type::SmallInt),
                             zero("LimiteCreditoEntidade", Type::Money), zero("NMaxDiasCreEntidade", Type::SmallInt),
                             zero("IncRespLimEntidade", Type::SmallInt)});
}

}  // namespace catalogue
