// The browser's host, one part a file: the page's clock and IRQ 0 in its
// turns (host_clock.cpp), the canvas (display.cpp), the page's keys as the
// text keyboard (terminal.cpp) and Web Audio (sound_card_output.cpp);
// web_host.cpp puts them together.
#pragma once

#include "platform/host/host.h"

extern const HostClock web_clock;
extern const Display web_display;
extern const Terminal web_terminal;
extern const SoundOutput web_sound_output;
