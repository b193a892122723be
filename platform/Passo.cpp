// The error log of skipped steps and of the server's notices, installed by the program, and the
// failure being handled.
#include "platform/Passo.h"

#include "platform/Db.h"

#include <mutex>

namespace platform {

namespace {

std::mutex& guarda() {
    static std::mutex m;
    return m;
}

RegistoFalhas& registo() {
    static RegistoFalhas r;
    return r;
}

RegistoAvisos& registoAvisos() {
    static RegistoAvisos r;
    return r;
}

}  // namespace

void setRegistoAvisos(RegistoAvisos r) {
    std::lock_guard<std::mutex> l(guarda());
    registoAvisos() = std::move(r);
}

void registaAvisos(const QStringList& avisos) {
    RegistoAvisos r;
    {
        std::lock_guard<std::mutex> l(guarda());
        r = registoAvisos();
    }
    if (!r) return;
    try {
        r(avisos);
    } catch (...) {
        // A log that cannot be written changes nothing for the call whose notices they were.
    }
}

void setRegistoFalhas(RegistoFalhas r) {
    std::lock_guard<std::mutex> l(guarda());
    registo() = std::move(r);
}

Failure falhaActual() {
    try {
        throw;
    } catch (const Failure& f) {
        return f;
    } catch (const std::exception& e) {
        return Failure(ErrDbStatement, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Failure(0, QStringLiteral("Unknown failure"));
    }
}

void registaFalha(const QString& passo) { registaFalha(passo, falhaActual()); }

void registaFalha(const QString& passo, const Failure& f) {
    RegistoFalhas r;
    {
        std::lock_guard<std::mutex> l(guarda());
        r = registo();
    }
    if (!r) return;
    try {
        r(passo, f);
    } catch (...) {
        // A log that cannot be written changes nothing for the run.
    }
}

}  // namespace platform
