// The transactions the server counts as committed in a test's database.
#include "common/TransaccoesServidor.h"

#include "platform/ConnectString.h"
#include "platform/Failure.h"

#include <QThread>

namespace testsupport {

TransaccoesServidor::TransaccoesServidor(platform::Connection& cn) : cn_(cn) {
    base_ = cn_.scalar(QStringLiteral("SELECT current_database()")).toString();
    pid_ = cn_.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    platform::ConnectString outra(cn_.connectString());
    outra.set(QStringLiteral("DATABASE"), QStringLiteral("postgres"));
    outra_.open(outra.toString());
}

void TransaccoesServidor::comeca() {
    // cn's transactions so far are sent now, with this one; none follows until conta().
    cn_.execute(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    inicio_ = leEstavel();
}

long long TransaccoesServidor::conta() {
    for (int i = 0;; ++i) {
        const int outras = outra_
                               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? AND pid <> ? "
                                                      "AND backend_type = 'client backend'"),
                                       {base_, pid_})
                               .toInt();
        if (outras == 0) break;
        if (i >= 400) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Ligações à base de teste que não fecham"));
        QThread::msleep(25);
    }
    return leEstavel() - inicio_;
}

long long TransaccoesServidor::leEstavel() {
    // A closing connection sends its counts just after it leaves pg_stat_activity: the count is
    // read until it stays the same.
    long long antes = -1;
    for (int i = 0; i < 80; ++i) {
        const long long agora =
            outra_.scalar(QStringLiteral("SELECT xact_commit FROM pg_stat_database WHERE datname = ?"), {base_}).toLongLong();
        if (agora == antes) return agora;
        antes = agora;
        QThread::msleep(50);
    }
    return antes;
}

}  // namespace testsupport
