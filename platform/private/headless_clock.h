// The headless stand-in's time: only what the caller feeds.
#pragma once

#include <cstdint>

std::int64_t headless_clock_reading();  // counts fed since the first reading
void headless_clock_advance(std::int64_t counts);
std::int64_t headless_clock_fed();
void headless_clock_restart();
