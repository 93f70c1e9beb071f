// The host's time: the PC timer's reading, a delay, and IRQ 0. The reading
// is the host's to give, so a host may hold it still (a viewer's pause) or
// move it on, as long as it never goes back.
#pragma once

#include <cstdint>

#include "platform/pc_timer.h"

struct HostClock {
    // The PC timer: counts at pc_timer_hz since its first reading, which reads 0.
    std::int64_t (*read_timer)();
    void (*delay_milliseconds)(int milliseconds);  // more than 0
    // IRQ 0: from start until stop, run_timer_interrupt() every
    // timer_interrupt_counts of the PC timer (platform/pc/interrupts.h), on
    // a thread that takes no signals or in the host's own turns. A PC keeps
    // at most one timer interrupt pending: after a stall the missed ones are
    // not made up. Stopping from inside a handler (exit() there) leaves the
    // thread to the process's end.
    void (*start_timer_interrupt)();
    void (*stop_timer_interrupt)();
};

// Nanoseconds of a host's clock as PC timer counts: seconds and the rest
// apart, so the product cannot overflow in any run.
constexpr std::int64_t pc_timer_counts_in(std::int64_t ns)
{
    return ns / 1000000000 * pc_timer_hz + ns % 1000000000 * pc_timer_hz / 1000000000;
}
