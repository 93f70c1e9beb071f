// The host's time in the page: performance.now(), which never goes back.
#include "platform/private/host_clock.h"
#include "platform/web/page.h"

#include <emscripten.h>

namespace {

// The program reads the PC timer only through host_monotonic_ns; the
// display reports a frame's time from the reading before the last.
std::int64_t first_reading = -1;  // the PC timer's origin
std::int64_t last_reading = 0;
std::int64_t reading_before = 0;

}  // namespace

std::int64_t page_now_ns()
{
    return static_cast<std::int64_t>(emscripten_get_now() * 1e6);
}

std::int64_t host_monotonic_ns()
{
    reading_before = last_reading;
    last_reading = page_now_ns();
    if (first_reading < 0) first_reading = last_reading;
    return last_reading;
}

int previous_reading_ticks()
{
    // As platform/pc_timer.cpp scales it, then as the demo clock divides it.
    const std::int64_t ns = reading_before - first_reading;
    const std::int64_t counts = ns / 1000000000 * 1193180 + ns % 1000000000 * 1193180 / 1000000000;
    return static_cast<int>(static_cast<std::uint32_t>(counts)) / 182;
}

void host_sleep_milliseconds(int milliseconds)
{
    page_wait(milliseconds);
}
