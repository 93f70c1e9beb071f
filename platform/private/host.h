// What a host must provide to run the stand-in PC. The PC itself (memory,
// the BIOS and its key ring, the VESA card, interrupt vectors and chaining,
// the PC timer's arithmetic) is the same everywhere; a host supplies:
//  - a monotonic clock, a sleep, and IRQ 0 (a thread or timer that calls
//    run_timer_interrupt() every 65,536 PC timer counts): host_clock.h;
//  - the monitor: a window, on a thread of its own, that shows the newest
//    frame handed over (frame_exchange.h) and hands its key presses and its
//    close to host_key_pressed() and host_close_requested() (keyboard.h):
//    display_window.h;
//  - standard output's bytes onto the text screen as well: console_mirror.h;
//  - the text keyboard (a terminal, or nothing: a wait then reports that no
//    key can come) and putting it back as found: terminal.h;
//  - the process's signals, leaving the terminal as found: host_signals.h;
//  - a sound device that plays the sound card's buffer: sound_card_output.h.
// The native host does this with SDL2 and POSIX, one file per part.
#pragma once

#include "platform/private/console_mirror.h"
#include "platform/private/display_window.h"
#include "platform/private/host_clock.h"
#include "platform/private/host_signals.h"
#include "platform/private/sound_card_output.h"
#include "platform/private/terminal.h"
