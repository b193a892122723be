// The count and the observer of statements (platform/Db.h) told of a statement sent other than
// through a Connection: COPY on a copy connection, a statement of a SQLite file opened through
// SQLite's own library.
#pragma once

#include <QString>

namespace platform {

// Counted in statementsSent() and told to the statement observer, as a Connection's are.
void statementSent(const QString& sql);

}  // namespace platform
