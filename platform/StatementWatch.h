// A client-side bound on calls to a database server that stops answering. The server's own
// statement time-out cannot end a statement when the server process is frozen (its kernel still
// acknowledges every packet, so no TCP time-out fires either): when a call outlives its bound,
// the connection's socket is shut down, and the blocked call returns with a lost connection.
#pragma once

#include <atomic>
#include <memory>

namespace platform {

// The socket of one server connection, told apart from a later socket that reuses its number.
struct WatchedSocket {
    int fd = -1;
    unsigned long long inode = 0;
    int seconds = 0;  // the command time-out; 0 leaves the calls unbounded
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
    // True when the bound passed and the socket was shut down.
    bool expired() const;
    int seconds() const { return seconds_; }

private:
    unsigned long long id_ = 0;
    int seconds_ = 0;
    std::shared_ptr<std::atomic<bool>> fired_;
};

// The margin added to a command time-out before the socket is shut down.
int callMarginSeconds(int commandTimeout);

}  // namespace platform
