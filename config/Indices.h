// Fixed arrays indexed as the configuration objects index them: an index outside the
// storage raises the subscript-out-of-range failure to the caller.
#pragma once

#include "platform/Failure.h"

#include <array>
#include <cstddef>

namespace config {

template <class T, std::size_t N>
T& elemento(std::array<T, N>& a, long Index) {
    if (Index < 0 || Index >= static_cast<long>(N)) platform::raiseSubscript();
    return a[static_cast<std::size_t>(Index)];
}

template <class T, std::size_t N>
const T& elemento(const std::array<T, N>& a, long Index) {
    if (Index < 0 || Index >= static_cast<long>(N)) platform::raiseSubscript();
    return a[static_cast<std::size_t>(Index)];
}

}  // namespace config
