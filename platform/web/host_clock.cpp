// The host's time in the page: performance.now(), which never goes back;
// sleeps as waits of the page's turns; and IRQ 0, due every 65,536 counts
// of the PC timer and run in the page's turns. A PC keeps at most one timer
// interrupt pending, so after a long turn the missed ones are not made up.
#include "platform/web/host_clock.h"

#include <emscripten.h>

#include "platform/pc_timer.h"
#include "platform/private/host_clock.h"
#include "platform/private/interrupts.h"
#include "platform/web/page_turn.h"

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
    const std::int64_t counts = ns / 1000000000 * pc_timer_hz + ns % 1000000000 * pc_timer_hz / 1000000000;
    return static_cast<int>(static_cast<std::uint32_t>(counts)) / 182;  // counts per demo tick
}

void host_sleep_milliseconds(int milliseconds)
{
    page_wait(milliseconds);
}

namespace {

constexpr std::int64_t period_counts = 65536;
constexpr std::int64_t counts_per_second = pc_timer_hz;

bool running = false;
std::int64_t start_ns = 0;
std::int64_t done = 0;  // interrupts run or given up since the start

std::int64_t periods_since_start()
{
    const std::int64_t ns = page_now_ns() - start_ns;
    return ns / 1000000000 * counts_per_second / period_counts +
           (ns / 1000000000 * counts_per_second % period_counts +
            ns % 1000000000 * counts_per_second / 1000000000) /
               period_counts;
}

}  // namespace

void start_timer_interrupt_thread()
{
    if (running) return;
    running = true;
    start_ns = page_now_ns();
    done = 0;
}

void stop_timer_interrupt_thread()
{
    running = false;
}

void run_due_timer_interrupt()
{
    if (!running) return;
    const std::int64_t due = periods_since_start();
    if (due <= done) return;
    done = due;
    run_timer_interrupt();
}
