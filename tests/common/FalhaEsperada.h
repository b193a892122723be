// A call a test expects to fail with the program's "subscript out of range" number, as an index
// past the end of one of the program's lists does.
#pragma once

#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

inline void expectSubscript(const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.Number, platform::ErrSubscriptOutOfRange);
    }
}

}  // namespace testsupport
