// What a host must provide to run the stand-in PC. The PC itself (memory,
// the BIOS and its key ring, the VESA card, interrupt vectors and chaining,
// the PC timer's arithmetic) is the same everywhere; a host supplies:
//  - a monotonic clock, a sleep, and IRQ 0 (a thread or timer that calls
//    run_timer_interrupt() every 65,536 PC timer counts): host_clock.h;
//  - the monitor: display.h, a screen showing video memory in the current
//    mode, and in text mode the text screen (or nothing: then
//    display_open_text_screen answers false and the console stays the
//    terminal's), handing its key presses and its close to host_key_pressed()
//    and host_close_requested() (keyboard.h). The native host's window runs
//    on a thread of its own (native/display_window.h) that takes the newest frame
//    handed over (frame_exchange.h); standard output's bytes reach its text
//    screen through console_mirror.h;
//  - the text keyboard (a terminal, or nothing: a wait then reports that no
//    key can come) and putting it back as found: terminal.h;
//  - the process's signals, leaving the terminal as found: host_signals.h;
//  - a sound device that plays the sound card's buffer: sound_card_output.h.
// The native host does this with SDL2 and POSIX in platform/native/, one file
// per part; the browser's host is platform/web/.
#pragma once

#include "platform/private/console_mirror.h"
#include "platform/private/display.h"
#include "platform/private/host_clock.h"
#include "platform/private/host_signals.h"
#include "platform/private/sound_card_output.h"
#include "platform/private/terminal.h"
