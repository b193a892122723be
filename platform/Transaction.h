// A transaction that cannot be left open: it begins when the object is made and is rolled
// back when the object goes without having been committed (an exception, an early return).
// Made while its connection already has a transaction open, it is a savepoint inside it, so
// a routine that needs a transaction works the same whether its caller has one or not.
#pragma once

#include "platform/Db.h"

#include <QString>

namespace platform {

class Transaction {
public:
    // Begins a transaction on the connection, or sets a savepoint inside the open one.
    // Raises Failure.
    explicit Transaction(Connection& cn);
    // Rolls back what was not committed; never raises.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits the transaction, or keeps the savepoint's work inside the outer transaction.
    // A commit that fails leaves nothing of the transaction behind and raises.
    void commit();
    // Undoes the work now; the object is done afterwards.
    void rollback();

    // True when this is a savepoint inside a transaction its caller opened.
    bool nested() const { return !savepoint_.isEmpty(); }

private:
    Connection& cn_;
    QString savepoint_;
    bool done_ = false;
};

}  // namespace platform
