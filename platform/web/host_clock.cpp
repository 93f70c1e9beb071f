// The host's time in the page: the page's clock (performance.now() less the
// time the tab was hidden), which never goes back; sleeps as waits of the
// page's turns; and IRQ 0, due every 65,536 counts
// of the PC timer and run in the page's turns. A PC keeps at most one timer
// interrupt pending, so after a long turn the missed ones are not made up.
#include "platform/web/host_clock.h"

#include <emscripten.h>

#include "platform/pc/interrupts.h"
#include "platform/web/page_turn.h"
#include "platform/web/web_host.h"

namespace {

std::int64_t first_ns = -1;  // the PC timer's origin

std::int64_t read_timer()
{
    const std::int64_t now = page_now_ns();
    if (first_ns < 0) first_ns = now;
    return pc_timer_counts_in(now - first_ns);
}

bool running = false;
std::int64_t start_ns = 0;
std::int64_t done = 0;  // interrupts run or given up since the start

std::int64_t periods_since_start()
{
    return pc_timer_counts_in(page_now_ns() - start_ns) / timer_interrupt_counts;
}

void start_timer_interrupt()
{
    if (running) return;
    running = true;
    start_ns = page_now_ns();
    done = 0;
}

void stop_timer_interrupt()
{
    running = false;
}

}  // namespace

constinit const HostClock web_clock = {
    .read_timer = read_timer,
    .delay_milliseconds = page_wait,
    .start_timer_interrupt = start_timer_interrupt,
    .stop_timer_interrupt = stop_timer_interrupt,
};

EM_JS(double, page_clock_ms, (),
      { return Module.brondavoClockMs ? Module.brondavoClockMs() : performance.now(); });

std::int64_t page_now_ns()
{
    return static_cast<std::int64_t>(page_clock_ms() * 1e6);
}

void run_due_timer_interrupt()
{
    if (!running) return;
    const std::int64_t due = periods_since_start();
    if (due <= done) return;
    done = due;
    run_timer_interrupt();
}
