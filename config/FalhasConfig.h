// What the configuration's operations do with a failure they catch: release the connection
// and show the error dialog.
#pragma once

#include "platform/Db.h"
#include "platform/Failure.h"
#include "shell/Presenter.h"

#include <QString>
#include <exception>

namespace config {

// Shows texto with the failure's number and description (0 and the message for a failure
// that is not the platform's).
inline void MostraFalha(const QString& texto, const std::exception& e) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e))
        shell::presenter().MostraErro(texto, 0, {f->Number, f->Description});
    else
        shell::presenter().MostraErro(texto, 0, {0, QString::fromLocal8Bit(e.what())});
}

// Closes a connection after a failure; a transaction still open is rolled back first, and a
// failure of the rollback gives way to the one being handled.
inline void LargarLigacao(platform::Connection& cn) {
    try {
        if (cn.inTransaction()) cn.rollback();
    } catch (const std::exception&) {
    }
    cn.close();
}

}  // namespace config
