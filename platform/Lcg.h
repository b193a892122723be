// The 24-bit linear congruential generator that the text scramblers draw from.
#pragma once

#include <cstdint>

namespace platform {

// Deterministic on every machine: the state is 24 bits and every value is state / 2^24,
// exact in single and double precision. One instance per scrambling operation.
class Lcg {
public:
    // Sets the state from x alone (the scramblers pass a negative number) and returns
    // the first value of the new sequence.
    float reset(float x);
    // Next value, from 0 up to but excluding 1.
    float next();
    // Mixes v into the state; the sequence that follows depends on v and on the state before.
    void reseed(double v);

    uint32_t state() const { return state_; }

private:
    uint32_t state_ = 0x50000;
};

}  // namespace platform
