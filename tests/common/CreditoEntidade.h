// The credit settings of a customer or supplier row, as the credit control reads them.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

namespace testsupport {

struct CreditoEntidade {
    short controlo = 1;            // CtrCreditoEntidade
    platform::Money limite;        // LimiteCreditoEntidade
    short maxDias = 0;             // NMaxDiasCreEntidade
    short incluiPendente = 0;      // IncRespLimEntidade: 1 counts the pending balance
};

// Writes the settings into row id of Cliente or Fornecedor (tabela).
void defineCredito(platform::Connection& cn, const QString& tabela, int id, const CreditoEntidade& c);

}  // namespace testsupport
