// The sparkles' pseudo-random numbers: the C standard's portable example
// generator, written out so that the k-th sparkle lands on the same pixel on
// every platform and in every build. Never seeded.
#pragma once

#include <cstdint>

extern std::uint32_t sparkle_random_next;  // 1 when the program starts

// The next value, 0..32767.
int sparkle_random();
