// Writing accounting periods.
#include "common/Periodos.h"

namespace testsupport {

// Inserts one period and gets its id from the same statement through RETURNING. The values bind by
// position, so a new flag must take the same place in the column list and the braces.
int gravaPeriodo(platform::Connection& cn, const PeriodoTeste& p) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Periodo (DescPeriodo, DtIniPeriodo, DtFimPeriodo, ActivoPeriodo, AbertoPeriodo, "
                               "NaoFacturar, NaoStocks, NaoCCorrente, NaoTesouraria, Registo) "
                               "VALUES ('Teste', ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_DATE) RETURNING IdPeriodo"),
                {p.inicio, p.fim, p.activo, p.aberto, p.naoFacturar, p.naoStocks, p.naoCCorrente, p.naoTesouraria})
        .toInt();
}

}  // namespace testsupport
