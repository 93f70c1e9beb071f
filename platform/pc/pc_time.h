// PC time, what the PC timer reads: the host's time run at the viewer's
// pace. It stops while the show is paused, runs at 1/2, 1/4 or 1/8 in slow
// motion and is set at every jump; until the viewer first touches it, it is
// the host's reading itself. IRQ 0 follows it (pc_time_interrupt_due), and
// so does the sound card's consumption (sound_card_playback.h).
#pragma once

#include <cstdint>

// Any thread.
std::int64_t pc_time_now();
// From now on PC time runs at 1/divisor of the host's pace; 0 stops it.
void pc_time_set_pace(int divisor);
// From now on PC time runs on from `count`.
void pc_time_set(std::int64_t count);
// The host's IRQ 0, every 65,536 counts of its own time: whether the PC's
// timer interrupt comes now. Once PC time has left the host's, it comes
// once for every 65,536 counts PC time has run (jumps do not count), at
// most one pending, as a PC keeps it.
bool pc_time_interrupt_due();
// Back to the host's reading itself (tests).
void pc_time_forget();
