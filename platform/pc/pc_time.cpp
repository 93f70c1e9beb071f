#include "platform/pc/pc_time.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/pc/interrupts.h"
#include "platform/pc/lifecycle.h"

namespace {

std::mutex lock;
// False until the first change: PC time is then the host's reading, with
// no lock and nothing added on the program's every frame.
std::atomic<bool> departed{false};
// From base_host on, PC time is base_pc + (host - base_host) / divisor; the
// time it has run (for IRQ 0) is base_run + the same.
std::int64_t base_host = 0, base_pc = 0, base_run = 0;
int divisor = 1;
// IRQ 0's share: counts run since the last host tick, and not yet given.
std::int64_t run_at_last_tick = 0;
std::int64_t interrupt_credit = 0;

std::int64_t host_reading()
{
    return host().clock->read_timer();
}

std::int64_t since_base(std::int64_t host_count)
{
    return divisor == 0 ? 0 : (host_count - base_host) / divisor;
}

// Under the lock: the bases moved to now, once on the way off the host's time.
std::int64_t rebase()
{
    const std::int64_t h = host_reading();
    if (!departed.load(std::memory_order_relaxed)) {
        base_host = base_pc = base_run = run_at_last_tick = h;
        interrupt_credit = 0;
        departed.store(true, std::memory_order_release);
        return h;
    }
    base_pc += since_base(h);
    base_run += since_base(h);
    base_host = h;
    return h;
}

}  // namespace

std::int64_t pc_time_now()
{
    if (!departed.load(std::memory_order_acquire)) return host_reading();
    const std::lock_guard<std::mutex> held(lock);
    return base_pc + since_base(host_reading());
}

void pc_time_set_pace(int new_divisor)
{
    const std::lock_guard<std::mutex> held(lock);
    rebase();
    divisor = std::max(new_divisor, 0);
}

void pc_time_set(std::int64_t count)
{
    const std::lock_guard<std::mutex> held(lock);
    rebase();
    base_pc = count;
}

bool pc_time_interrupt_due()
{
    if (!departed.load(std::memory_order_acquire)) return true;
    const std::lock_guard<std::mutex> held(lock);
    const std::int64_t run = base_run + since_base(host_reading());
    interrupt_credit = std::min(interrupt_credit + run - run_at_last_tick, timer_interrupt_counts);
    run_at_last_tick = run;
    // A host tick a little early still counts at full pace, so that no
    // interrupt is lost to the jitter of the host's own ticks.
    if (interrupt_credit < timer_interrupt_counts * 3 / 4) return false;
    interrupt_credit -= timer_interrupt_counts;
    return true;
}

void pc_time_forget()
{
    const std::lock_guard<std::mutex> held(lock);
    departed.store(false, std::memory_order_release);
    base_host = base_pc = base_run = run_at_last_tick = interrupt_credit = 0;
    divisor = 1;
}
