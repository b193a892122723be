// The scramblers' generator: x' = (x * 0x2B8E15 + 0x3A7F1D) mod 2^24.
#include "platform/Lcg.h"

#include <cstring>

namespace platform {

namespace {
constexpr uint32_t kMask = 0xFFFFFF;
constexpr uint32_t kMul = 0x2B8E15;  // = 1 (mod 4): full period modulo 2^24
constexpr uint32_t kAdd = 0x3A7F1D;  // odd
}  // namespace

float Lcg::reset(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    state_ = ((bits & kMask) + (bits >> 24)) & kMask;
    return next();
}

float Lcg::next() {
    state_ = (state_ * kMul + kAdd) & kMask;
    return static_cast<float>(state_) / 16777216.0f;
}

void Lcg::reseed(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    uint32_t mixed = static_cast<uint32_t>(bits >> 32) ^ static_cast<uint32_t>(bits);
    state_ = (state_ ^ ((mixed & 0xFFFF) << 8) ^ (mixed >> 16)) & kMask;
}

}  // namespace platform
