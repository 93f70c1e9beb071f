// The headless stand-in as a host: the caller's time (headless_clock.h), no
// screen, no terminal keys and so no terminal to put back at a signal; the
// sound device is `sound`, the machine's own, as its build's host has it.
#pragma once

#include "platform/host/host.h"

Host headless_host(const SoundOutput* sound);
