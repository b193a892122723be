// A statement prepared once on a connection and run many times with new values for its "?"
// markers (the lookups a form runs for every code typed).
#pragma once

#include "platform/Db.h"

#include <QPointer>
#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

// The driver keeps the statement prepared; on PostgreSQL the server reads and checks its text
// when it is prepared, so a faulty text (a column that does not exist, an expression that does
// not parse) fails then, not at its first run. A statement belongs to one opening of its
// connection: once the connection is closed (or reopened) it is no longer prepared, and a run
// fails as a statement never prepared does. The connection must outlive it; the SQLite driver
// refuses to close a connection while a statement of it is prepared, so there clear() it first.
class PreparedStatement {
public:
    PreparedStatement();
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Prepares sql on cn in place of what this statement held. Inside a transaction the check
    // runs in a savepoint of its own, so a refused text leaves the caller's transaction usable.
    // Raises Failure; the statement is then left unprepared (its text stays readable).
    void prepare(Connection& cn, const QString& sql);
    bool isPrepared() const;
    // The text last given to prepare (also after a failed preparation).
    const QString& text() const { return sql_; }
    // Runs the statement with these values for its markers, in order, and answers its rows, at
    // most maxRows of them when maxRows > 0 (a caller that needs to know only whether a second
    // row exists reads two). Raises Failure, also when it is not prepared.
    std::vector<Record> select(const QVariantList& binds, int maxRows = 0);
    // Forgets the prepared statement and its text.
    void clear();

private:
    Connection* cn_ = nullptr;
    // The driver of the connection's opening it was prepared on: gone (or another) once the
    // connection was closed.
    QPointer<QSqlDriver> driver_;
    std::unique_ptr<QSqlQuery> q_;
    QString sql_;
};

}  // namespace platform
