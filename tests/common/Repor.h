// A setting of the session changed for one test and put back when the test's fixture goes, so a
// test's user or option never leaks into the next test of the program.
#pragma once

#include <utility>

namespace testsupport {

template <class T>
class Repor {
public:
    Repor(T& valor, T novo) : valor_(valor), antigo_(std::exchange(valor, std::move(novo))) {}
    ~Repor() { valor_ = std::move(antigo_); }
    Repor(const Repor&) = delete;
    Repor& operator=(const Repor&) = delete;

private:
    T& valor_;
    T antigo_;
};

}  // namespace testsupport
