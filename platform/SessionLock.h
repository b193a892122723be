// A lock on a whole database, held by a server session of its own: taken at once (or refused
// naming who holds it), released when its holder releases it, closes or dies, since the server
// ends the session of a process that is gone, and its locks with it.
#pragma once

#include "platform/Db.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace platform {

class SessionLock {
public:
    // Who holds a lock, as the server shows the holder's session.
    struct Holder {
        // What the holder told the server about itself when it took the lock.
        QString name;
        // When the holder's session began (it is opened to take the lock).
        QDateTime since;
    };

    SessionLock() = default;
    // Releases the lock.
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // Opens a connection of its own on connectString and takes the lock `key` of the database it
    // reaches, with this program's locks kept apart from any other's. The session carries `name`
    // (any text; the server keeps 63 bytes of it), for others to tell who holds the lock. A
    // holder that has just died may still be leaving: the lock is tried again for waitMs before
    // it is refused. True when the lock is held; false, with its holder in holder(), when another
    // session holds it. On an engine without such locks (a SQLite file, used by one program at a
    // time) nothing is taken and the answer is true. Raises Failure when the connection fails.
    bool acquire(const QString& connectString, int key, const QString& name, int connectTimeout = 0,
                 int commandTimeout = 0, int waitMs = 1000);
    // Lets the lock go (closes the session); nothing happens when none is held.
    void release();
    bool held() const { return held_; }
    // The holder that refused the last acquire(); empty when it was not refused, or when the
    // holder let go meanwhile.
    const std::optional<Holder>& holder() const { return holder_; }

private:
    bool tryOnce();
    std::optional<Holder> readHolder();

    Connection cn_;
    int key_ = 0;
    bool held_ = false;
    std::optional<Holder> holder_;
};

}  // namespace platform
