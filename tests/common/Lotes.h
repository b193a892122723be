// Batch rows for tests: a product's batch and its row per warehouse, written as the import and
// the postings write them, so that batch tests start from the same rows.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

namespace testsupport {

struct LoteTeste {
    QString CodLote = QStringLiteral("L001");
    platform::Money QtInLote;
    platform::Money QtOutLote;
    platform::Money QtDevLote;
    bool CloseLote = false;
    // The edition date (null: today) and the return date (null: none).
    QDate DtLote, DtValLote;
};

// Inserts the batch of a product and answers its new IdLote. Raises platform::Failure.
int gravaLote(platform::Connection& cn, int idProduto, const LoteTeste& l = {});

// Inserts the batch's row for a warehouse with these quantities (user "SYS", today's dates).
// Raises platform::Failure.
void gravaArmazemLote(platform::Connection& cn, int idLote, int idProduto, int idArmazem,
                      platform::Money qtIn = {}, platform::Money qtOut = {}, platform::Money qtDev = {});

}  // namespace testsupport
