// A savepoint around a statement the caller goes on after, where the connection sets none itself.
#include "platform/UndoneAlone.h"

#include "platform/Passo.h"

#include <QAtomicInt>

#include <utility>

namespace platform {

namespace {
QAtomicInt gUndoneAlone;
}  // namespace

UndoneAlone::UndoneAlone(Connection& cn) : cn_(cn) {
    if (!cn_.inTransaction() || cn_.statementsUndoneAlone()) return;
    savepoint_ = QStringLiteral("velmora_sozinha_%1").arg(gUndoneAlone.fetchAndAddRelaxed(1) + 1);
    cn_.savepoint(savepoint_);
}

UndoneAlone::~UndoneAlone() {
    if (savepoint_.isEmpty()) return;
    try {
        cn_.rollbackToSavepoint(savepoint_);
        cn_.releaseSavepoint(savepoint_);
    } catch (...) {
        // Called while the statement's failure unwinds: that one is the caller's to handle; a
        // connection lost meanwhile took the transaction with it.
        registaFalha(QStringLiteral("Anular a instrução recusada"));
    }
}

void UndoneAlone::keep() {
    if (savepoint_.isEmpty()) return;
    const QString name = std::exchange(savepoint_, QString());
    cn_.releaseSavepoint(name);
}

}  // namespace platform
