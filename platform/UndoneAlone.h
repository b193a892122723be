// A statement whose failure the caller goes on after inside a transaction, and the work that
// spends no savepoint on the others.
#pragma once

#include "platform/Db.h"

namespace platform {

// While one lives, a statement (or a few sent together) that fails inside a transaction undoes
// only itself and the transaction goes on: around a statement whose failure the caller passes
// over, going on to other statements and to the commit (a combined statement whose refusal sends
// the caller to its steps one by one). A connection that undoes every failed statement alone (the
// ODBC driver's savepoint per statement) needs nothing; on a direct connection that spends none
// (WithoutStatementSavepoints), each statement sent meanwhile goes in a savepoint of its own, set
// in the statement's own message and released with the next one, rolled back to when it fails.
class UndoneAlone {
public:
    explicit UndoneAlone(Connection& cn) : cn_(cn), before_(cn.statementsUndoneAlone()) { cn_.setStatementsUndoneAlone(true); }
    ~UndoneAlone() { cn_.setStatementsUndoneAlone(before_); }
    UndoneAlone(const UndoneAlone&) = delete;
    UndoneAlone& operator=(const UndoneAlone&) = delete;

private:
    Connection& cn_;
    bool before_;
};

// While one lives, a direct connection spends no savepoint per statement (see
// Connection::setStatementsUndoneAlone): for a run whose statements in a transaction either all go
// through or take the transaction down with them, except those it runs under an UndoneAlone. The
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
