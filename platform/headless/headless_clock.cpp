// Headless time: the counts fed so far, and the count at the first reading.
// Advancing runs the timer interrupt on the caller's thread once for every
// 65,536 counts passed, as IRQ 0 would.
#include "platform/headless/headless_clock.h"

#include "platform/pc/interrupts.h"

namespace {

std::int64_t fed_counts = 0;
bool read_once = false;
std::int64_t origin = 0;

std::int64_t read_timer()
{
    if (!read_once) {
        read_once = true;
        origin = fed_counts;
    }
    return fed_counts - origin;
}

void delay(int milliseconds)
{
    headless_clock_advance(static_cast<std::int64_t>(milliseconds) * pc_timer_hz / 1000);
}

}  // namespace

constinit const HostClock headless_clock = {
    .read_timer = read_timer,
    .delay_milliseconds = delay,
    .start_timer_interrupt = [] {},  // the caller's feeding is IRQ 0
    .stop_timer_interrupt = [] {},
};

void headless_clock_advance(std::int64_t counts)
{
    if (counts <= 0) return;  // time only moves forward
    const std::int64_t before = fed_counts;
    fed_counts += counts;
    for (std::int64_t n = before / timer_interrupt_counts; n < fed_counts / timer_interrupt_counts; ++n)
        run_timer_interrupt();
}

std::int64_t headless_clock_fed()
{
    return fed_counts;
}

void headless_clock_restart()
{
    fed_counts = 0;
    read_once = false;
    origin = 0;
}
