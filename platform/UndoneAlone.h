// A statement whose failure the caller goes on after inside a transaction, and the work that
// spends no savepoint on the others.
#pragma once

#include "platform/Db.h"

#include <QString>

namespace platform {

// Around a statement (or a few sent together) whose failure the caller passes over inside a
// transaction, going on to other statements and to the commit (a combined statement whose refusal
// sends the caller to its steps one by one): the failure undoes that statement alone and the
// transaction goes on. A connection that undoes every failed statement alone (the ODBC driver's
// savepoint per statement: Connection::statementsUndoneAlone) needs nothing and is sent nothing;
// on one that does not, a savepoint is set before the statement (it goes out with it, no round trip
// of its own), released after it (with the next statement), rolled back to when it fails.
class UndoneAlone {
public:
    explicit UndoneAlone(Connection& cn);
    // Rolls back to the savepoint unless kept; never raises.
    ~UndoneAlone();
    UndoneAlone(const UndoneAlone&) = delete;
    UndoneAlone& operator=(const UndoneAlone&) = delete;
    // The statement went through: what it wrote stays in the transaction. Raises Failure.
    void keep();

private:
    Connection& cn_;
    QString savepoint_;  // empty: nothing was set
};

// While one lives, a direct connection spends no savepoint per statement (see
// Connection::setStatementsUndoneAlone): for a run whose statements in a transaction either all go
// through or take the transaction down with them, except those it wraps in UndoneAlone. The
// connection's setting comes back when it goes.
class WithoutStatementSavepoints {
public:
    explicit WithoutStatementSavepoints(Connection& cn) : cn_(cn), before_(cn.statementsUndoneAlone()) {
        cn_.setStatementsUndoneAlone(false);
    }
    ~WithoutStatementSavepoints() { cn_.setStatementsUndoneAlone(before_); }
    WithoutStatementSavepoints(const WithoutStatementSavepoints&) = delete;
    WithoutStatementSavepoints& operator=(const WithoutStatementSavepoints&) = delete;

private:
    Connection& cn_;
    bool before_;
};

}  // namespace platform
