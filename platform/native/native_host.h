// The native host, over SDL2 and POSIX, one part a file: the time and IRQ 0's
// thread (host_clock.cpp), the window (display.cpp, over display_window.h),
// the terminal (terminal.cpp), the signals (host_signals.cpp) and SDL audio
// (sound_card_output.cpp); native_host.cpp puts them together.
#pragma once

#include "platform/host/host.h"

extern const HostClock native_clock;
extern const Display native_display;
extern const Terminal native_terminal;
extern const SoundOutput native_sound_output;
// Ctrl+C, a hang-up or a kill put the terminal back and then end the process
// as they would have; Ctrl+Z stops it with the terminal as found.
void install_signal_handlers();
