// One step of a longer run whose failure skips that step only: run it, and write the failure to
// the program's error log (or hand it to the caller) instead of letting it end the run.
#pragma once

#include "platform/Failure.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// Where the failures of skipped steps are written: the program's error log, which the shell
// installs (KV2004Mensagens.cpp). With none installed they are dropped.
using RegistoFalhas = std::function<void(const QString& passo, const Failure& falha)>;
void setRegistoFalhas(RegistoFalhas registo);

// Where the database server's notices are written, the same error log: lines, one a notice,
// each already made fit for it (platform/AvisosServidor.h). With none installed they are dropped.
using RegistoAvisos = std::function<void(const QStringList& avisos)>;
void setRegistoAvisos(RegistoAvisos registo);
// Writes the lines to that log; a log that cannot be written changes nothing for the caller.
void registaAvisos(const QStringList& avisos);

// The failure being handled (call it inside a catch block) as a Failure: its own number and
// text, a standard exception's text with ErrDbStatement, or "Unknown failure".
Failure falhaActual();

// Writes the failure being handled (call it inside a catch block) to the error log, with the
// step it skipped.
void registaFalha(const QString& passo);
// Writes that failure to the error log, with what it concerns: one no exception carries (a
// warning a database server sends beside a statement that went through).
void registaFalha(const QString& passo, const Failure& falha);

// Runs f; when it fails, hands the failure to falhou (instead of the error log) and answers
// false, so the run goes on.
template <class F, class G>
bool passoTratado(F&& f, G&& falhou) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        falhou(falhaActual());
        return false;
    }
}

// Runs f; when it fails, writes the failure to the error log under the step's name and
// answers false, so the run goes on.
template <class F>
bool passo(const QString& nome, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        registaFalha(nome);
        return false;
    }
}

}  // namespace platform
