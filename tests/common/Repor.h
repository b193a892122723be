// A setting of the session changed for one test and put back when the test's fixture goes, so a
// test's user or option never leaks into the next test of the program.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <utility>

namespace testsupport {

template <class T>
class Repor {
public:
    Repor(T& valor, T novo) : valor_(valor), antigo_(std::exchange(valor, std::move(novo))) {}
    ~Repor() { valor_ = std::move(antigo_); }
    Repor(const Repor&) = delete;
    Repor& operator=(const Repor&) = delete;

private:
    T& valor_;
    T antigo_;
};

}  // namespace testsupport

namespace testsupport {

// An environment variable set for one test and put back (or taken away again) when it goes.
class ReporAmbiente {
public:
    ReporAmbiente(const char* nome, const QByteArray& valor) : nome_(nome), tinha_(qEnvironmentVariableIsSet(nome)) {
        if (tinha_) antigo_ = qgetenv(nome);
        qputenv(nome, valor);
    }
    ~ReporAmbiente() {
        if (tinha_) qputenv(nome_, antigo_);
        else qunsetenv(nome_);
    }
    ReporAmbiente(const ReporAmbiente&) = delete;
    ReporAmbiente& operator=(const ReporAmbiente&) = delete;

private:
    const char* nome_;
    bool tinha_;
    QByteArray antigo_;
};

}  // namespace testsupport
