// A small seeded generator of our own, so every build draws the same grain
// on every machine (the C library's rand() differs between libraries).
#pragma once

#include <cstdint>

struct Rng {
    std::uint32_t state;
};

// xorshift32: never returns 0 when seeded with a non-zero state.
inline std::uint32_t next_random(Rng& rng)
{
    std::uint32_t x = rng.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng.state = x;
    return x;
}

// A value in 0..range-1; range must be positive.
inline int random_below(Rng& rng, int range)
{
    return static_cast<int>(next_random(rng) % static_cast<std::uint32_t>(range));
}

// Stateless hash of a position: grain that does not depend on drawing order.
inline std::uint32_t hash_point(std::uint32_t seed, int x, int y)
{
    std::uint32_t h =
        seed ^ (static_cast<std::uint32_t>(x) * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(y) * 0x85EBCA77u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
