// IRQ 0 in the page: due every 65,536 counts of the PC timer, run in the
// page's turns. A PC keeps at most one timer interrupt pending, so after a
// long turn the missed ones are not made up.
#include "platform/private/host_clock.h"
#include "platform/private/interrupts.h"
#include "platform/web/page.h"

namespace {

constexpr std::int64_t period_counts = 65536;
constexpr std::int64_t counts_per_second = 1193180;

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
