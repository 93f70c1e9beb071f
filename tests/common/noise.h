// Cheap, well-mixed pseudo-random bits for test inputs: the same values on
// every run, so a failing case can be reproduced from its index.
#pragma once

#include <cstdint>

inline std::uint32_t mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}
