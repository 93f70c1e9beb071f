// The show's values that a build computes from the FPU or from the start-up
// tables, in the order brondavo-tables --values writes them, so that a build
// which cannot compute them the same way (the web build, the emulated FPU)
// is held against this one: for every T of the show time_value_count
// values, then for every ray-cast cycle cycle_value_count values, each a
// little-endian int32. The web build compiles this file into its check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenes/scene_values.h"
#include "scenes/schedule.h"

// The plasma window's wy and wx, the logo weight, the smear weights of
// scenes 8 and 9.
constexpr int time_value_count = 5;
// The tunnel's amplitude, the planes' focal distance, the digest of each
// caster's grid.
constexpr int cycle_value_count = 4;
constexpr std::size_t show_value_count =
    std::size_t{time_value_count} * show_end + std::size_t{cycle_value_count} * raycast_cycle_count;
constexpr std::size_t show_value_bytes = 4 * show_value_count;

void time_values(std::int32_t now, std::int32_t values[time_value_count]);
// Casts both grids into ray_grid, from sine_table (build_lookup_tables first).
void cycle_values(int cycle, std::int32_t values[cycle_value_count]);

// Where the values of time `now` and of `cycle` begin among all of them.
constexpr std::size_t time_values_index(std::int32_t now)
{
    return std::size_t{time_value_count} * static_cast<std::size_t>(now);
}
constexpr std::size_t cycle_values_index(int cycle)
{
    return time_values_index(show_end) + std::size_t{cycle_value_count} * static_cast<std::size_t>(cycle);
}

// Value i of such a file's bytes.
std::int32_t show_value_at(const std::uint8_t* bytes, std::size_t i);

struct ShowValueDifferences {
    long time_values = 0;          // per-frame values
    long cycle_values = 0;         // amplitudes and focal distances
    long grids = 0;                // grid digests
    std::int32_t first_time = -1;  // the first T with a per-frame value that differs
    int first_cycle = -1;          // the first cycle with a value that differs
};

// This build's values against another's (show_value_bytes of them), from
// sine_table (build_lookup_tables first).
ShowValueDifferences compare_show_values(const std::uint8_t* other);

// FNV-1a over ray_grid's fields, every byte of each, low byte first.
std::int32_t grid_digest();
