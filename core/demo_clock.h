// The demo clock: PC timer counts turned into ticks of 182 counts.
#pragma once

#include <cstdint>

// One tick of demo time is 182 counts of the PC timer (about 6,555.9 ticks a second).
constexpr std::int32_t counts_per_tick = 182;

struct DemoClock {
    std::int32_t start;
    std::int32_t now;
    std::int32_t phase;
    std::int32_t period;
    std::int32_t frames;
    std::int32_t divisor;
};

DemoClock clock_start(DemoClock clock, std::int32_t period);
DemoClock clock_update(DemoClock clock);
void report_fps(DemoClock clock);
