// Reservation rows for tests, written as the order postings leave them, so that the totals
// can be tested on rows that did not come from the routine under test.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

namespace testsupport {

struct ReservaTeste {
    short TipoRes = 1;
    int IdprodutoRes = 0;
    int IdEntidadeRes = 0;
    int IdArmazemRes = 0;
    // 'yyyy-MM-dd', or "9999-99-99" when reservations are not kept by date.
    QString DataEntregaRes = QStringLiteral("9999-99-99");
    platform::Money QuantidadeRes;
};

// Inserts the reservation (today's dates, user "SYS"). Raises platform::Failure.
void gravaReserva(platform::Connection& cn, const ReservaTeste& r);

}  // namespace testsupport
