// The stand-in PC's interrupts: the interrupt flag and the table of
// protected-mode vectors. While interrupts are disabled no timer interrupt
// handler runs; handlers themselves run with them disabled. Pairs nest, as
// pushf/cli ... popf does.
#pragma once

#include <cstdint>

#include "platform/dos_extender.h"

void disable_interrupts();
void enable_interrupts();

constexpr int interrupt_vector_count = 256;
// The table, as the host set it up at start: every vector an iret but the
// timer's (8), which counts the BIOS ticks. Callers hold the interrupt flag.
InterruptVector interrupt_vector(int number);
void put_interrupt_vector(int number, InterruptVector vector);

// IRQ 0: runs vector 8's handler chain with interrupts disabled. It comes
// once every 65,536 counts of the PC timer: the host calls it at that pace
// of its own time, and it runs when PC time has run as far (pc_time.h).
void run_timer_interrupt();
constexpr std::int64_t timer_interrupt_counts = 65536;
