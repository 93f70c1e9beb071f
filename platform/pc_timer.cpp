// The PC timer: CLOCK_MONOTONIC scaled to 1,193,180 counts per second, 0 at
// its first reading. The headless stand-in's timer is the caller's.
#include <errno.h>
#include <time.h>

#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/pc_timer.h"

namespace {

std::int64_t monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Headless time: the counts fed so far, and the count at the first reading.
std::int64_t fed_counts = 0;
bool headless_read = false;
std::int64_t headless_origin = 0;

}  // namespace

std::int64_t read_pc_timer()
{
    if (platform_is_headless()) {
        if (!headless_read) {
            headless_read = true;
            headless_origin = fed_counts;
        }
        return fed_counts - headless_origin;
    }
    static const std::int64_t origin_ns = monotonic_ns();
    const std::int64_t ns = monotonic_ns() - origin_ns;
    // Seconds and the rest apart, so the product cannot overflow in any run.
    return ns / 1000000000LL * pc_timer_hz + ns % 1000000000LL * pc_timer_hz / 1000000000LL;
}

void delay_milliseconds(int milliseconds)
{
    if (milliseconds <= 0) return;
    if (platform_is_headless()) {
        headless_advance_timer(static_cast<std::int64_t>(milliseconds) * pc_timer_hz / 1000);
        return;
    }
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    due.tv_sec += milliseconds / 1000;
    due.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (due.tv_nsec >= 1000000000L) {
        due.tv_sec += 1;
        due.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {}
}

void headless_advance_timer(std::int64_t counts)
{
    if (counts <= 0) return;  // time only moves forward
    const std::int64_t before = fed_counts;
    fed_counts += counts;
    for (std::int64_t n = before / 65536; n < fed_counts / 65536; ++n) run_timer_interrupt();
}

std::int64_t headless_timer()
{
    return fed_counts;
}

void headless_restart_timer()
{
    fed_counts = 0;
    headless_read = false;
    headless_origin = 0;
}
