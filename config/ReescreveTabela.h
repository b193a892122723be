// The rewrite of a key/value parameter table: every row deleted and written again.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>

namespace config {

// Deletes every row of the table and runs the insertions, in one transaction (a savepoint of
// the caller's when it has one open): when any statement fails nothing of the rewrite stays,
// and the failure is raised. A second program rewriting the same table waits until this one
// ends, then deletes what it wrote, so the two never insert the same key at once.
void ReescreveTabela(platform::Connection& cn, const QString& tabela, const QStringList& insercoes);

}  // namespace config
