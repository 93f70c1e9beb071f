// The demo clock: PC timer counts turned into ticks of 182 counts.
#pragma once

#include <cstdint>

// One tick of demo time is 182 counts of the PC timer (about 6,555.9 ticks a second).
constexpr std::int32_t counts_per_tick = 182;
// clock_start waits this long after the timer's first reading before the
// clock's first reading, so the show's first frame is drawn at T 655 or later.
constexpr int clock_start_delay_ms = 100;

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
