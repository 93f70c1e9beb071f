// The stand-in PC without a window, for tools and tests: the caller reads
// video memory and feeds keys and time. A tool chooses it by calling
// platform_select_headless() before anything else touches the platform;
// the program itself never does.
#pragma once

#include <cstdint>

void platform_select_headless();

// The stand-in VESA card's video memory, as the current mode lays it out
// (screen byte k of the visible picture is video_memory()[k]).
const std::uint8_t* video_memory();
int video_memory_size();   // the card's whole memory, 4 MiB
int current_video_mode();  // 3 in text mode, else the VESA mode number set

// Keys go into the keyboard BIOS's buffer as scan code * 256 + character.
void headless_push_key(int code);

// Time: the PC timer reads what the caller has fed. Advancing it runs the
// timer interrupt (vector 8's handler chain) on the caller's thread once for
// every 65,536 counts passed, as IRQ 0 would; delay_milliseconds advances it
// by the delay's exact count.
void headless_advance_timer(std::int64_t counts);
std::int64_t headless_timer();
// Back to power-on time: the fed count is 0 and the PC timer has never been
// read, so its next reading is 0 again (for tests that start several clocks);
// the show's viewer is back where it starts, its commands and display empty.
void headless_restart_timer();
