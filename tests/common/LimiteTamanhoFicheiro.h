// A disk that fills up, for the tests of file writers: while the object lives, no file of this
// process may grow past a size (RLIMIT_FSIZE); a write past it fails with EFBIG, as one on a
// full disk fails with ENOSPC. The signal such a write raises is ignored meanwhile, so the
// writer sees the failure instead of the process dying.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

class LimiteTamanhoFicheiro {
public:
    explicit LimiteTamanhoFicheiro(rlim_t bytes) {
        ok_ = ::getrlimit(RLIMIT_FSIZE, &antes_) == 0;
        sinalAntes_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit novo = antes_;
        novo.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &novo) == 0;
    }
    ~LimiteTamanhoFicheiro() {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinalAntes_);
    }
    LimiteTamanhoFicheiro(const LimiteTamanhoFicheiro&) = delete;
    LimiteTamanhoFicheiro& operator=(const LimiteTamanhoFicheiro&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit antes_{};
    void (*sinalAntes_)(int) = SIG_DFL;
    bool ok_ = false;
};

}  // namespace testsupport
