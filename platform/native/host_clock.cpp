// The native host's time: CLOCK_MONOTONIC, and IRQ 0 as a thread of its own
// that runs the timer interrupt every 65,536 counts of the PC timer.
#include <errno.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

#include "platform/native/native_host.h"
#include "platform/native/signals_blocked.h"
#include "platform/pc/interrupts.h"

namespace {

// IRQ 0's thread.
std::mutex irq_mutex;
std::condition_variable irq_wake;
bool irq_stop = false;
std::thread irq_thread;

// One period is 65,536 counts of 1,193,180 Hz, which is 3,276,800,000,000 /
// 59,659 ns. Quotient and remainder apart keep both conversions exact and
// free of overflow however long the program runs.
constexpr std::int64_t period_gcd = std::gcd(timer_interrupt_counts * 1000000000, pc_timer_hz);
constexpr std::int64_t period_ns_numerator = timer_interrupt_counts * 1000000000 / period_gcd;
constexpr std::int64_t period_ns_denominator = pc_timer_hz / period_gcd;
static_assert(period_ns_numerator == 3276800000000 && period_ns_denominator == 59659);

std::int64_t ns_of_period(std::int64_t n)
{
    return n / period_ns_denominator * period_ns_numerator +
           n % period_ns_denominator * period_ns_numerator / period_ns_denominator;
}
std::int64_t periods_in_ns(std::int64_t ns)
{
    return ns / period_ns_numerator * period_ns_denominator +
           ns % period_ns_numerator * period_ns_denominator / period_ns_numerator;
}

void irq_loop()
{
    using clock = std::chrono::steady_clock;
    // The nth interrupt falls exactly n periods after the start, so no
    // rounding error builds up.
    const auto start = clock::now();
    std::int64_t n = 0;
    std::unique_lock<std::mutex> lock(irq_mutex);
    for (;;) {
        ++n;
        const auto due = start + std::chrono::nanoseconds(ns_of_period(n));
        if (irq_wake.wait_until(lock, due, [] { return irq_stop; })) return;
        lock.unlock();
        run_timer_interrupt();
        lock.lock();
        // A PC keeps at most one timer interrupt pending: after a long stall
        // the missed ones are not made up.
        const std::int64_t behind =
            periods_in_ns(std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - start).count());
        if (behind > n) n = behind;
    }
}

std::int64_t monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::int64_t read_timer()
{
    static const std::int64_t origin_ns = monotonic_ns();
    return pc_timer_counts_in(monotonic_ns() - origin_ns);
}

void sleep_milliseconds(int milliseconds)
{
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

void start_timer_interrupt_thread()
{
    if (irq_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(irq_mutex);
        irq_stop = false;
    }
    irq_thread = started_without_signals([] { return std::thread(irq_loop); });
}

void stop_timer_interrupt_thread()
{
    if (!irq_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(irq_mutex);
        irq_stop = true;
    }
    irq_wake.notify_all();
    if (irq_thread.get_id() == std::this_thread::get_id()) {
        irq_thread.detach();  // exit() from inside a handler: the process ends around it
        return;
    }
    irq_thread.join();
}

}  // namespace

constinit const HostClock native_clock = {
    .read_timer = read_timer,
    .delay_milliseconds = sleep_milliseconds,
    .start_timer_interrupt = start_timer_interrupt_thread,
    .stop_timer_interrupt = stop_timer_interrupt_thread,
};
