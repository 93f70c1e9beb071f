// The music player's master volume, the one datum the main loop shares with
// the timer interrupt: a percentage 0..100, initially 100. The closing scene
// stores it; the player reads it at each of its ticks. A relaxed single-byte
// atomic compiles to the same plain byte store, and makes it race-free.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<std::uint8_t> music_volume;
