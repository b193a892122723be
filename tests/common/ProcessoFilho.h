// A child process of the fault tests, run to its end or to its death: its command line, its
// output kept in a file, how it ended.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// How the child ended.
struct FimFilho {
    int sinal = 0;  // the signal that killed it, 0 when it exited
    int codigo = -1;
    QString saida;  // what it wrote (standard output and error)
};

// Runs the program args[0] with the other arguments and this process's environment, its output
// going to the file saida; waits for it up to segundos, then kills it (the output then says so).
FimFilho correFilho(const QList<QByteArray>& args, const QString& saida, int segundos = 120);

}  // namespace testsupport
