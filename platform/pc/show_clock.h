// The PC timer as the show's viewer keeps it. The program reads the timer
// at clock_start (twice: the first reading ever, then after its 100 ms
// delay), once a frame in clock_update and twice after the show; the
// per-frame read is where the viewer holds the program. There it takes the
// viewer's commands, and while paused it restores states and draws frames
// through the ShowMachine (platform/show_machine.h) itself, returning the
// PC count from which the program goes on: C_k for a jump to frame k of the
// clock, C_(k+1) for a resume from frame k. Paced, every per-frame read
// waits for the next frame time of the clock and returns exactly its count.
#pragma once

#include <cstdint>

// read_pc_timer's reading (any thread; only the program's thread is held).
std::int64_t show_clock_read();

// The reading this thread was given before its last one: in a frame's
// keyboard check, the time the frame in video memory was drawn for.
std::int64_t show_clock_reading_before_last();

// From now on the PC timer is the show's: the viewer, the pace and --loop
// of show_options() (host_command_line, for the show; tools never call it).
void show_clock_enable();

// Grows at every PC timer read (the program has presented a frame since
// the one before) and every frame the viewer draws: the screen may take a
// new picture.
std::uint64_t pictures_presented();

// The show's sound device is missing: one line on standard error says why,
// and the display says so once the show is on. Nothing for tools.
void show_clock_no_sound(const char* why);

// Back to power-on: no reading yet, playing at full speed, no jump yet;
// the viewer stays enabled if it was (tests).
void show_clock_forget();
