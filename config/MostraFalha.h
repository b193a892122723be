// The error dialog for a failure caught by the configuration's operations.
#pragma once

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

}  // namespace config
