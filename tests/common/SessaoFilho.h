// The inside of a child program of the fault tests: its session as the start-up and the login
// leave it, and its death at the point the test named.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// The company's tables registered and named, its connection string and taxpayer number, the
// user OPERADOR.
void iniciaSessaoFilho(const QString& ligacao, const QString& contribuinte);

// Prints "MORTO <ponto>" and kills the process (SIGKILL: nothing flushed, closed or rolled back).
[[noreturn]] void morreFilho(const QByteArray& ponto);

}  // namespace testsupport
