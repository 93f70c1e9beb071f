// The PC timer as the runtime library offers it: a monotonic 64-bit counter
// at 1,193,180 counts per second that reads 0 at its first reading, and a
// millisecond delay.
#pragma once

#include <cstdint>

constexpr std::int64_t pc_timer_hz = 1193180;

std::int64_t read_pc_timer();
void delay_milliseconds(int milliseconds);
