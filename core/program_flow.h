// The main loop: one frame per pass, until Escape or the end of the show.
#pragma once

#include "core/demo_clock.h"

constexpr int escape_key = 0x011B;
constexpr std::int32_t demo_clock_period = 16777216;  // 2 to the power 24

// Renders, presents and times frames from the started clock until the last
// key read is Escape or now reaches the end of the show; returns the clock.
DemoClock run_show(DemoClock clock, int bits_per_pixel);
