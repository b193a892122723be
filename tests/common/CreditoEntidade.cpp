// Writing the credit settings of an entity row.
#include "common/CreditoEntidade.h"

#include "shell/KV2004RotinasBase.h"

namespace testsupport {

// Overwrites the four credit columns of one existing entity row; members left unset write their
// defaults.
void defineCredito(platform::Connection& cn, const QString& tabela, int id, const CreditoEntidade& c) {
    using KV2004RotinasBase::NumeroSQL;
    // The table name goes into the text because SQL cannot bind an identifier as a parameter; both
    // tables share these column names.
    cn.execute(QStringLiteral("UPDATE %1 SET CtrCreditoEntidade = %2, LimiteCreditoEntidade = %3, NMaxDiasCreEntidade = %4, "
                              "IncRespLimEntidade = %5 WHERE IdEntidade = %6")
                   .arg(tabela, NumeroSQL(static_cast<int>(c.controlo)), NumeroSQL(c.limite), NumeroSQL(static_cast<int>(c.maxDias)),
                        NumeroSQL(static_cast<int>(c.incluiPendente)), NumeroSQL(id)));
}

}  // namespace testsupport
