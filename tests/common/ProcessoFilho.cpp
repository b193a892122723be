// A child process of the fault tests.
#include "common/ProcessoFilho.h"

#include <QFile>
#include <QThread>

#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

// Starts a program with posix_spawn, its output sent to a file, polls until it ends or its time
// runs out, and then reads the file back into the result together with the exit code or signal.
extern char** environ;

namespace testsupport {

FimFilho correFilho(const QList<QByteArray>& args, const QString& saida, int segundos) {
    // posix_spawn wants writable char pointers, so they point into this copy, which must outlive
    // the call.
    QList<QByteArray> copia = args;
    std::vector<char*> argv;
    for (QByteArray& a : copia) argv.push_back(a.data());
    // The null pointer marks the end of the argument list.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t accoes;
    posix_spawn_file_actions_init(&accoes);
    const QByteArray caminho = saida.toUtf8();
    posix_spawn_file_actions_addopen(&accoes, 1, caminho.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open, so that standard error shares the file already placed on descriptor 1
    // and both streams write at one common position.
    posix_spawn_file_actions_adddup2(&accoes, 1, 2);
    pid_t pid = 0;
    const int erro = posix_spawn(&pid, argv[0], &accoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&accoes);
    FimFilho fim;
    // Nothing was started, so there is no child to wait for; codigo stays -1 and sinal 0.
    if (erro != 0) {
        fim.saida = QStringLiteral("posix_spawn: %1").arg(erro);
        return fim;
    }
    int estado = 0;
    // Bounded: a child that hangs is killed and the case fails.
    for (int i = 0; i < segundos * 50 && waitpid(pid, &estado, WNOHANG) == 0; ++i) QThread::msleep(20);
    // When the loop already collected the child, this call answers -1 and estado keeps its value.
    // Zero means it is still running after segundos * 50 pauses of 20 ms, 6000 for 120 s.
    if (waitpid(pid, &estado, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        // Waits without a bound to collect the killed child, so that estado reports SIGKILL below.
        waitpid(pid, &estado, 0);
        fim.saida = QStringLiteral("O processo filho não terminou em %1 s\n").arg(segundos);
    }
    if (WIFSIGNALED(estado)) fim.sinal = WTERMSIG(estado);
    if (WIFEXITED(estado)) fim.codigo = WEXITSTATUS(estado);
    QFile f(saida);
    // Appended, so that the time-out message stays in front of the child's output.
    if (f.open(QIODevice::ReadOnly)) fim.saida += QString::fromUtf8(f.readAll());
    return fim;
}

}  // namespace testsupport
