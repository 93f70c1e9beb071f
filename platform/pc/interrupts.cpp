// The interrupt flag and the vector table of the stand-in PC.
#include "platform/pc/interrupts.h"

#include <cstring>
#include <mutex>

#include "platform/pc/machine.h"
#include "platform/pc/pc_time.h"

namespace {

// The one lock that stands for the interrupt flag. Recursive, because a
// handler (running with interrupts off) may disable them again.
std::recursive_mutex interrupt_flag;

constexpr std::uint16_t host_code_selector = 0x0010;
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

InterruptVector vectors[interrupt_vector_count];
bool vectors_ready = false;

void ready_vectors()
{
    if (vectors_ready) return;
    for (auto& v : vectors) v = InterruptVector{host_code_selector, iret_handler};
    vectors[timer_vector] = InterruptVector{host_code_selector, bios_timer_handler};
    vectors_ready = true;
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

InterruptVector interrupt_vector(int number)
{
    ready_vectors();
    return vectors[number];
}

void put_interrupt_vector(int number, InterruptVector vector)
{
    ready_vectors();
    vectors[number] = vector;
}

void run_timer_interrupt()
{
    if (!pc_time_interrupt_due()) return;  // PC time stopped or slowed
    std::lock_guard<std::recursive_mutex> masked(interrupt_flag);
    ready_vectors();
    vectors[timer_vector].offset();
}
