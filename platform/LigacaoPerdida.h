// Whether a connection still answers: tells a failed step apart from a database that is gone.
#pragma once

#include "platform/Db.h"

namespace platform {

// True when cn did not open or no longer answers a trivial statement (its connection was lost).
inline bool ligacaoPerdida(Connection& cn) {
    if (!cn.isOpen()) return true;
    try {
        cn.scalar(QStringLiteral("SELECT 1"));
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace platform
