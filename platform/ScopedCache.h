// The life of a scoped cache: made by a run for what it reads again for every item it handles
// and changes none of, on one connection, in one thread, and found by the code the run calls.
#pragma once

namespace platform {

class Connection;

// A cache derives from ScopedCache<itself>: while an object lives, active(cn) finds it (the
// innermost one of cn when runs nest), and the code that reads through cn keeps what it read in
// it; outside its life active() answers nullptr and the code reads as always.
template <class Cache>
class ScopedCache {
public:
    ScopedCache(const ScopedCache&) = delete;
    ScopedCache& operator=(const ScopedCache&) = delete;

    // The innermost live cache of cn in this thread; nullptr when there is none.
    static Cache* active(const Connection* cn) {
        // Caches are made and dropped in nested scopes: the chain is a stack, innermost first.
        for (ScopedCache* c = innermost_; c; c = c->previous_)
            if (c->cn_ == cn) return static_cast<Cache*>(c);
        return nullptr;
    }

protected:
    explicit ScopedCache(const Connection& cn) : cn_(&cn), previous_(innermost_) { innermost_ = this; }
    ~ScopedCache() { innermost_ = previous_; }

private:
    const Connection* cn_;
    ScopedCache* previous_;
    static inline thread_local ScopedCache* innermost_ = nullptr;
};

}  // namespace platform
