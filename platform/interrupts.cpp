// Protected-mode interrupt vectors, the interrupt flag, and IRQ 0: the timer
// interrupt at 1,193,180 / 65,536 Hz on a thread of its own.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "video/dos_services.h"

namespace {

// The one lock that stands for the interrupt flag. Recursive, because a
// handler (running with interrupts off) may disable them again.
std::recursive_mutex interrupt_flag;

constexpr std::uint16_t host_code_selector = 0x0010;
constexpr std::uint16_t own_code_selector = 0x00A7;
constexpr int vector_count = 256;
constexpr int timer_vector = 8;

// The handler the host installs on vector 8 at start: it counts the BIOS
// ticks at 0040:006C and sets the midnight flag at 0x1800B0 ticks, as a PC's does.
void bios_timer_handler()
{
    std::uint32_t ticks;
    std::memcpy(&ticks, conventional_memory + bios_tick_count_address, 4);
    ticks += 1;
    if (ticks >= 0x1800B0) {
        ticks = 0;
        conventional_memory[bios_midnight_flag_address] = 1;
    }
    std::memcpy(conventional_memory + bios_tick_count_address, &ticks, 4);
}

void iret_handler() {}

InterruptVector vectors[vector_count];
bool vectors_ready = false;

void ready_vectors()
{
    if (vectors_ready) return;
    for (auto& v : vectors) v = InterruptVector{host_code_selector, iret_handler};
    vectors[timer_vector] = InterruptVector{host_code_selector, bios_timer_handler};
    vectors_ready = true;
}

// Chained handlers: each chain gets a wrapper that runs the new handler and
// then the one found before, as the extender's chaining wrapper does. A
// wrapper is reused once no vector can reach it any more.
constexpr int chain_slot_count = 16;
struct ChainSlot {
    InterruptRoutine handler;
    InterruptVector previous;
};
ChainSlot chain_slots[chain_slot_count];

template <int slot>
void chain_wrapper()
{
    chain_slots[slot].handler();
    chain_slots[slot].previous.offset();
}

template <int... slots>
constexpr InterruptRoutine wrappers_of(int slot, std::integer_sequence<int, slots...>)
{
    constexpr InterruptRoutine all[] = {chain_wrapper<slots>...};
    return all[slot];
}
InterruptRoutine wrapper_of(int slot)
{
    return wrappers_of(slot, std::make_integer_sequence<int, chain_slot_count>{});
}

int slot_of(InterruptRoutine routine)
{
    for (int s = 0; s < chain_slot_count; ++s)
        if (wrapper_of(s) == routine) return s;
    return -1;
}

int free_chain_slot()
{
    bool reachable[chain_slot_count] = {};
    for (const auto& v : vectors) {
        int s = slot_of(v.offset);
        while (s >= 0 && !reachable[s]) {
            reachable[s] = true;
            s = slot_of(chain_slots[s].previous.offset);
        }
    }
    for (int s = 0; s < chain_slot_count; ++s)
        if (!reachable[s]) return s;
    return -1;
}

bool valid_vector(int number)
{
    return number >= 0 && number < vector_count;
}

// IRQ 0's thread.
std::mutex irq_mutex;
std::condition_variable irq_wake;
bool irq_stop = false;
std::thread irq_thread;

// One period is 65,536 counts of 1,193,180 Hz, which is 3,276,800,000,000 /
// 59,659 ns. Quotient and remainder apart keep both conversions exact and
// free of overflow however long the program runs.
constexpr std::int64_t period_ns_numerator = 3276800000000;
constexpr std::int64_t period_ns_denominator = 59659;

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

}  // namespace

void disable_interrupts()
{
    interrupt_flag.lock();
}
void enable_interrupts()
{
    interrupt_flag.unlock();
}

void run_timer_interrupt()
{
    std::lock_guard<std::recursive_mutex> masked(interrupt_flag);
    ready_vectors();
    vectors[timer_vector].offset();
}

void start_timer_interrupt_thread()
{
    if (irq_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(irq_mutex);
        irq_stop = false;
    }
    // The IRQ thread takes no signals: Ctrl+C and the like reach the main thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    irq_thread = std::thread(irq_loop);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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

std::uint16_t program_code_selector()
{
    return own_code_selector;
}

void get_interrupt_vector(int number, InterruptVector* out)
{
    platform_start();
    if (!valid_vector(number) || out == nullptr) return;
    std::lock_guard<std::recursive_mutex> masked(interrupt_flag);
    ready_vectors();
    *out = vectors[number];
}

void set_interrupt_vector(int number, InterruptVector saved)
{
    platform_start();
    if (!valid_vector(number) || saved.offset == nullptr) return;
    std::lock_guard<std::recursive_mutex> masked(interrupt_flag);
    ready_vectors();
    vectors[number] = saved;
}

void chain_interrupt_vector(int number, InterruptVector handler)
{
    platform_start();
    if (!valid_vector(number) || handler.offset == nullptr) return;
    std::lock_guard<std::recursive_mutex> masked(interrupt_flag);
    ready_vectors();
    const int slot = free_chain_slot();
    if (slot < 0) {
        std::fprintf(stderr, "brondavo: no room to chain another handler on vector %d\n", number);
        return;
    }
    chain_slots[slot] = ChainSlot{handler.offset, vectors[number]};
    vectors[number] = InterruptVector{own_code_selector, wrapper_of(slot)};
}
