// Transactions and savepoints as scoped objects.
#include "platform/Transaction.h"

#include <QAtomicInt>

namespace platform {

namespace {
// Savepoint names only need to differ between the savepoints open at once on a connection;
// a process-wide counter gives every one its own.
QAtomicInt gSavepoints;
}  // namespace

Transaction::Transaction(Connection& cn) : cn_(cn) {
    if (cn_.inTransaction()) {
        savepoint_ = QStringLiteral("velmora_sp_%1").arg(gSavepoints.fetchAndAddRelaxed(1) + 1);
        cn_.savepoint(savepoint_);
    } else {
        cn_.begin();
    }
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        rollback();
    } catch (...) {
        // Called while another failure unwinds: that one is the failure to report.
    }
}

void Transaction::commit() {
    if (done_) throw Failure(ErrDbStatement, QStringLiteral("A transacção já terminou"));
    if (nested()) {
        cn_.releaseSavepoint(savepoint_);
        done_ = true;
    } else {
        // A commit that fails has been rolled back by the connection: nothing is left to undo.
        done_ = true;
        cn_.commit();
    }
}

void Transaction::rollback() {
    if (done_) return;
    done_ = true;
    // A connection that was closed meanwhile has already dropped the transaction.
    if (!cn_.isOpen() || !cn_.inTransaction()) return;
    if (nested()) {
        cn_.rollbackToSavepoint(savepoint_);
        cn_.releaseSavepoint(savepoint_);
    } else {
        cn_.rollback();
    }
}

}  // namespace platform
