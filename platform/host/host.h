// What a host must provide to run the stand-in PC, as one table of named
// parts; the PC calls its host only through it (platform/pc/lifecycle.h's
// host()). The PC itself (memory, the BIOS and its key ring, the VESA card,
// interrupt vectors and chaining, the text screen, the sound card's buffer)
// is the same everywhere; a host supplies:
//  - the PC timer's reading, a delay and IRQ 0: host_clock.h;
//  - the monitor, which also gives keys: display.h;
//  - the text keyboard, put back as found: terminal.h;
//  - a sound device that plays the sound card's buffer: sound_card_output.h;
//  - the process's signals.
// platform/native/ is the host of SDL2 and POSIX, platform/web/ the
// browser's, platform/headless/ the caller's (tools and tests). A host holds
// the program whenever the PC calls it, and owns the timer's reading: a
// viewer could pause, step or seek the show from inside display.service.
#pragma once

#include "platform/host/display.h"
#include "platform/host/host_clock.h"
#include "platform/host/sound_card_output.h"
#include "platform/host/terminal.h"

struct Host {
    const HostClock* clock;
    const Display* display;
    const Terminal* terminal;
    const SoundOutput* sound;
    // Whatever ends or stops the process leaves the terminal as found.
    void (*install_signal_handlers)();
};

// The host this build runs on unless another is chosen: the native one, or
// in the web build the browser's.
const Host& build_host();
