// The host's time: a monotonic clock, a sleep, and the thread that stands
// for IRQ 0.
#pragma once

#include <cstdint>

std::int64_t host_monotonic_ns();  // any origin; never goes back
void host_sleep_milliseconds(int milliseconds);

// IRQ 0: from start until stop, run_timer_interrupt() every 65,536 counts of
// the PC timer, on a thread that takes no signals. A PC keeps at most one
// timer interrupt pending: after a stall the missed ones are not made up.
// Stopping from inside a handler (exit() there) leaves the thread to the
// process's end.
void start_timer_interrupt_thread();
void stop_timer_interrupt_thread();
