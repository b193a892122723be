// The silent loopback server and the stopped backend of the time-out tests.
#include "common/ServidorMudo.h"

#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

ServidorMudo::ServidorMudo() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    // Never accepted: the kernel completes the handshakes and keeps what the client sends.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 64) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta_ = ntohs(a.sin_port);
}

ServidorMudo::~ServidorMudo() {
    if (fd_ >= 0) ::close(fd_);
}

QString ServidorMudo::ligacao() const {
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=%1;DATABASE=empresa;UID=postgres").arg(porta_);
}

ProcessoParado::ProcessoParado(long long pid) : pid_(pid) {
    // A guard of its own: the backend goes on within a minute whatever happens to the test.
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("exec </dev/null >/dev/null 2>&1; sleep 30; kill -CONT %1").arg(pid_)});
    ::kill(static_cast<pid_t>(pid_), SIGSTOP);
}

ProcessoParado::~ProcessoParado() { ::kill(static_cast<pid_t>(pid_), SIGCONT); }

}  // namespace testsupport
