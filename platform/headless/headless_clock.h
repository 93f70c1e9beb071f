// The headless stand-in's time: only what the caller feeds.
#pragma once

#include <cstdint>

#include "platform/host/host_clock.h"

// The PC timer reads the counts fed since its first reading; a delay feeds
// its own exact count; IRQ 0 runs as the counts are fed, on the caller's thread.
extern const HostClock headless_clock;

void headless_clock_advance(std::int64_t counts);
std::int64_t headless_clock_fed();
void headless_clock_restart();
