// The PC timer: the host's monotonic clock scaled to 1,193,180 counts per
// second, 0 at its first reading. The headless stand-in's timer is the caller's.
#include "platform/pc_timer.h"

#include "platform/private/headless_clock.h"
#include "platform/private/host.h"
#include "platform/private/lifecycle.h"

std::int64_t read_pc_timer()
{
    if (platform_is_headless()) return headless_clock_reading();
    static const std::int64_t origin_ns = host_monotonic_ns();
    const std::int64_t ns = host_monotonic_ns() - origin_ns;
    // Seconds and the rest apart, so the product cannot overflow in any run.
    return ns / 1000000000LL * pc_timer_hz + ns % 1000000000LL * pc_timer_hz / 1000000000LL;
}

void delay_milliseconds(int milliseconds)
{
    if (milliseconds <= 0) return;
    if (platform_is_headless()) {
        headless_clock_advance(static_cast<std::int64_t>(milliseconds) * pc_timer_hz / 1000);
        return;
    }
    host_sleep_milliseconds(milliseconds);
}
