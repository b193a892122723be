// A client-side bound on calls to a database. The server's own statement time-out cannot end a
// statement when the server process is frozen (its kernel still acknowledges every packet, so no
// TCP time-out fires either): when a call outlives its bound, the connection's socket is shut
// down, and the blocked call returns with a lost connection. A file database has no time-out of
// its own at all (a query that never ends, such as an endless recursive view, runs for good):
// when a call on it outlives its bound, the statement is interrupted.
#pragma once

#include <atomic>
#include <memory>

namespace platform {

// The socket of one server connection, told apart from a later socket that reuses its number;
// or, for a file connection, a statement handle of its own through which a call is interrupted.
struct WatchedSocket {
    int fd = -1;
    unsigned long long inode = 0;
    int seconds = 0;  // the command time-out; 0 leaves the calls unbounded
    // An idle ODBC statement of a SQLite connection, kept only to be cancelled: the driver
    // interrupts whatever the connection runs (SQLite's interrupt acts on the connection).
    void* cancelStatement = nullptr;
};

// The sockets of this process at one moment: taken before and after a connection opens, the one
// socket that appeared is the connection's.
class SocketSnapshot {
public:
    SocketSnapshot();
    // The socket opened since this snapshot; fd -1 when none or more than one appeared.
    WatchedSocket openedSince() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// A bound for the time of one call: the command time-out plus a margin in which a live server
// answers with its own time-out. Nothing is armed for a socket without a time-out.
class CallDeadline {
public:
    explicit CallDeadline(const WatchedSocket* socket);
    ~CallDeadline();
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;
    // True when the bound passed and the socket was shut down (or the statement interrupted).
    bool expired() const;
    int seconds() const { return seconds_; }
    // True when the bound interrupts the statement, leaving the connection open.
    bool interrupts() const { return interrupts_; }

private:
    unsigned long long id_ = 0;
    int seconds_ = 0;
    bool interrupts_ = false;
    std::shared_ptr<std::atomic<bool>> fired_;
};

// The margin added to a command time-out before the socket is shut down.
int callMarginSeconds(int commandTimeout);

}  // namespace platform
