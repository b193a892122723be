// Accounting period rows (Periodo) for tests of the closed-period checks.
#pragma once

#include "platform/Db.h"

#include <QDate>

namespace testsupport {

// A period from inicio to fim, both included. Unless changed it is active, open and closes no
// area (each Nao... flag 1 closes its area while the period is open).
struct PeriodoTeste {
    QDate inicio;
    QDate fim;
    short activo = 1;
    short aberto = 1;
    short naoFacturar = 0;
    short naoStocks = 0;
    short naoCCorrente = 0;
    short naoTesouraria = 0;
};

// Inserts the period; answers its IdPeriodo. Raises platform::Failure.
int gravaPeriodo(platform::Connection& cn, const PeriodoTeste& p);

}  // namespace testsupport
