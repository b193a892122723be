// Reservation rows for tests.
#include "common/ReservasTeste.h"

#include "shell/KV2004RotinasBase.h"

#include <QDate>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace testsupport {

// Builds one INSERT into Reservas from the fields of the given reservation and runs it on the
// caller's connection.
void gravaReserva(platform::Connection& cn, const ReservaTeste& r) {
    // The seven texts go in with one arg call, so a percent sign inside a value is not taken for a
    // placeholder. %7 stands twice, which gives ControloData and Registo the same date.
    cn.execute(
        QStringLiteral("INSERT INTO Reservas (TipoRes, IdprodutoRes, IdEntidadeRes, IdArmazemRes, DataEntregaRes, "
                       "QuantidadeRes, ControloData, Registo, ControloUser) "
                       "VALUES (%1, %2, %3, %4, %5, %6, %7, %7, 'SYS')")
            .arg(NumeroSQL(static_cast<int>(r.TipoRes)), NumeroSQL(r.IdprodutoRes), NumeroSQL(r.IdEntidadeRes),
                 NumeroSQL(r.IdArmazemRes), TextoSQL(r.DataEntregaRes), NumeroSQL(r.QuantidadeRes),
                 DataSQL(QDate::currentDate())));
}

}  // namespace testsupport
