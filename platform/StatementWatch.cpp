// The watch over calls to a database: one thread that shuts down the socket of a server call, or
// interrupts the statement of a file call, that outlived its bound.
#include "platform/StatementWatch.h"
#include "platform/StatementWatchFicheiro.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <dirent.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <sql.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct Armed {
    int fd;
    unsigned long long inode;
    void* cancel;
    Clock::time_point when;
    std::shared_ptr<std::atomic<bool>> fired;
};

class Watch {
public:
    unsigned long long arm(const WatchedSocket& s, void* cancel, Clock::time_point when, std::shared_ptr<std::atomic<bool>> fired) {
        std::lock_guard<std::mutex> lock(m_);
        if (!started_) {
            // Never joined: the thread ends with the process, which may end without destructors.
            std::thread([this] { loop(); }).detach();
            started_ = true;
        }
        const unsigned long long id = ++next_;
        armed_.emplace(id, Armed{s.fd, s.inode, cancel, when, std::move(fired)});
        cv_.notify_one();
        return id;
    }
    void disarm(unsigned long long id) {
        std::lock_guard<std::mutex> lock(m_);
        armed_.erase(id);
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (armed_.empty()) {
                cv_.wait(lock);
                continue;
            }
            auto first = armed_.begin();
            for (auto it = armed_.begin(); it != armed_.end(); ++it)
                if (it->second.when < first->second.when) first = it;
            // A copy: the entry may be disarmed (and freed) while the wait has the lock released,
            // and the wait reads its time point again when it wakes.
            const Clock::time_point when = first->second.when;
            if (Clock::now() < when) {
                cv_.wait_until(lock, when);
                continue;
            }
            if (first->second.cancel) {
                // Done under the lock: the call disarms before it returns, so its connection (and
                // the statement cancelled here) is still open while this runs.
                first->second.fired->store(true);
                SQLCancel(static_cast<SQLHSTMT>(first->second.cancel));
                armed_.erase(first);
                continue;
            }
            // Only the socket the call was armed for: a number reused by another file is left alone.
            struct stat st {};
            if (fstat(first->second.fd, &st) == 0 && S_ISSOCK(st.st_mode) &&
                static_cast<unsigned long long>(st.st_ino) == first->second.inode) {
                // Marked before the shutdown: the call wakes as soon as its socket is shut and asks
                // at once whether its bound passed; a mark set after could come too late for it,
                // and the operator would read a plain lost connection instead of a server that
                // did not answer.
                first->second.fired->store(true);
                ::shutdown(first->second.fd, SHUT_RDWR);
            }
            armed_.erase(first);
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::map<unsigned long long, Armed> armed_;
    unsigned long long next_ = 0;
    bool started_ = false;
};

Watch& watch() {
    static Watch* w = new Watch;  // left to the end of the process, with its thread
    return *w;
}

// The spare statements of the file connections, by the bound of their calls.
std::mutex gInterruptMutex;
std::map<const WatchedSocket*, void*> gInterrupt;

using SocketSet = std::set<std::pair<int, unsigned long long>>;

SocketSet socketsNow() {
    SocketSet out;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return out;
    const int own = dirfd(d);
    while (dirent* e = readdir(d)) {
        char* end = nullptr;
        const long fd = strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || fd == own) continue;
        struct stat st {};
        if (fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode))
            out.insert({static_cast<int>(fd), static_cast<unsigned long long>(st.st_ino)});
    }
    closedir(d);
    return out;
}

}  // namespace

struct SocketSnapshot::Impl {
    SocketSet sockets;
};

SocketSnapshot::SocketSnapshot() : impl_(std::make_shared<Impl>()) { impl_->sockets = socketsNow(); }

WatchedSocket SocketSnapshot::openedSince() const {
    WatchedSocket found;
    int count = 0;
    for (const auto& s : socketsNow()) {
        if (impl_->sockets.count(s)) continue;
        found.fd = s.first;
        found.inode = s.second;
        ++count;
    }
    // Another thread opening a socket meanwhile makes it ambiguous: better no bound than a wrong one.
    return count == 1 ? found : WatchedSocket{};
}

void setInterruptStatement(const WatchedSocket* socket, void* statement) {
    std::lock_guard<std::mutex> lock(gInterruptMutex);
    if (statement) gInterrupt[socket] = statement;
    else gInterrupt.erase(socket);
}

void* interruptStatement(const WatchedSocket* socket) {
    if (!socket) return nullptr;
    std::lock_guard<std::mutex> lock(gInterruptMutex);
    const auto it = gInterrupt.find(socket);
    return it == gInterrupt.end() ? nullptr : it->second;
}

int callMarginSeconds(int commandTimeout) { return 2 + commandTimeout / 10; }

CallDeadline::CallDeadline(const WatchedSocket* socket) {
    void* const cancel = interruptStatement(socket);
    if (!socket || (socket->fd < 0 && !cancel) || socket->seconds <= 0) return;
    seconds_ = socket->seconds;
    fired_ = std::make_shared<std::atomic<bool>>(false);
    const auto when = Clock::now() + std::chrono::seconds(socket->seconds) + std::chrono::seconds(callMarginSeconds(socket->seconds));
    id_ = watch().arm(*socket, cancel, when, fired_);
}

CallDeadline::~CallDeadline() {
    if (id_) watch().disarm(id_);
}

bool CallDeadline::expired() const { return fired_ && fired_->load(); }

}  // namespace platform
