// The browser back end's own hand-offs between its parts. The program runs
// on the page's one thread and gives the page its turn (Asyncify unwinds
// and resumes the program's stack) once per frame and in every wait.
#pragma once

#include <cstdint>

// Gives the page one turn (its events, its drawing, its sound), then runs
// IRQ 0 if one is due and tops up the sound output from the card's buffer.
void page_turn();
// As page_turn, the turn taking up to `milliseconds` unless a key comes.
void page_wait(int milliseconds);

// The page's clock, in nanoseconds since the page began.
std::int64_t page_now_ns();

// Keys the page has handed over so far (they go on through host_key_pressed).
std::int64_t page_keys_seen();
void page_keys_start();  // listens to the page's keyboard from now on

// IRQ 0, from the page's turns (timer_interrupts.cpp).
void run_due_timer_interrupt();
// The sound output, from the page's turns (sound_output.cpp).
void feed_sound_output();

// The time (in demo ticks of 182 counts) of the PC timer reading before the
// program's last one: in a frame's keyboard check, the time the frame in
// video memory was drawn for (clock.cpp).
int previous_reading_ticks();
