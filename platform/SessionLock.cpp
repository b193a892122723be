// The database-wide lock of a session of its own, on PostgreSQL's advisory locks.
#include "platform/SessionLock.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

namespace platform {

namespace {

// The first key of every lock this program takes, so that its locks never meet another
// program's advisory locks on the same database ("VELM").
constexpr qint64 kProgramSpace = 0x56454C4D;

// The server keeps an application name of 63 bytes of printable ASCII: anything else is
// written %-encoded, and the text is cut where a whole character ends.
QString encodedName(const QString& name) {
    QByteArray e = QUrl::toPercentEncoding(name, " !\"#$&'()*+,/:;<=>?@[\\]^`{|}");
    if (e.size() > 63) {
        e.truncate(63);
        const int pct = e.lastIndexOf('%');
        if (pct >= 0 && pct > e.size() - 3) e.truncate(pct);
    }
    return QString::fromLatin1(e);
}

}  // namespace

SessionLock::~SessionLock() { release(); }

void SessionLock::release() {
    if (cn_.isOpen()) cn_.close();
    held_ = false;
}

bool SessionLock::acquire(const QString& connectString, int key, const QString& name, int connectTimeout,
                          int commandTimeout, int waitMs) {
    release();
    holder_.reset();
    key_ = key;
    if (engineOfConnectString(connectString) == Engine::SQLite) {
        held_ = true;
        return true;
    }
    cn_.open(connectString, connectTimeout, commandTimeout);
    if (cn_.engine() != Engine::PostgreSQL) {
        cn_.close();
        held_ = true;
        return true;
    }
    try {
        cn_.execute(QStringLiteral("SELECT set_config('application_name', ?, false)"), {encodedName(name)});
        // The session sits idle while its holder works: a holder whose machine vanished without
        // closing it is found out by the server within a minute or so, not hours.
        for (const char* s : {"tcp_keepalives_idle = 30", "tcp_keepalives_interval = 10", "tcp_keepalives_count = 3"})
            cn_.execute(QStringLiteral("SET ") + QLatin1String(s));
    } catch (const Failure&) {
        // The name and the keepalives help; the lock works without them.
    }
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (tryOnce()) return true;
        if (t.elapsed() >= waitMs) break;
        QThread::msleep(100);
    }
    holder_ = readHolder();
    // The holder let go between the last try and the look at who holds it.
    if (!holder_ && tryOnce()) return true;
    cn_.close();
    return false;
}

bool SessionLock::tryOnce() {
    held_ = cn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kProgramSpace).arg(key_)).toBool();
    return held_;
}

std::optional<SessionLock::Holder> SessionLock::readHolder() {
    const std::optional<Record> r = cn_.selectOne(
        QStringLiteral("SELECT A.application_name, EXTRACT(EPOCH FROM A.backend_start) AS inicio FROM pg_locks AS L "
                       "INNER JOIN pg_stat_activity AS A ON A.pid = L.pid "
                       "WHERE L.locktype = 'advisory' AND L.granted AND L.objsubid = 2 "
                       "AND L.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                       "AND CAST(L.classid AS bigint) = %1 AND CAST(L.objid AS bigint) = %2 LIMIT 1")
            .arg(kProgramSpace)
            .arg(key_));
    if (!r) return std::nullopt;
    Holder h;
    h.name = QUrl::fromPercentEncoding(r->text(QStringLiteral("application_name")).toLatin1());
    h.since = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(r->value(QStringLiteral("inicio")).toDouble()));
    return h;
}

}  // namespace platform
