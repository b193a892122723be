// What the configuration's operations do with a failure they catch: release the connection
// and show the error dialog.
#pragma once

#include "shell/KV2004Mensagens.h"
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
        KV2004RotinasBase::MostraErro(texto, 0, {f->Number, f->Description});
    else
        KV2004RotinasBase::MostraErro(texto, 0, {0, QString::fromLocal8Bit(e.what())});
}

// Closes a connection after a failure. A transaction the failing step left open is rolled
// back by its own object before this runs, and closing rolls back whatever else remains.
inline void LargarLigacao(platform::Connection& cn) { cn.close(); }

}  // namespace config
