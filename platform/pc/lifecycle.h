// Bringing the stand-in PC up on its host on first use, and down at any end
// of the process.
#pragma once

#include "platform/host/host.h"

// The exit and signal handlers, the timer interrupt and the screen. Every
// service calls it; it is cheap after the first call.
void platform_start();
// The host the PC runs on, which every part of it calls through: the
// build's own (build_host()) unless platform_start_on chose another.
const Host& host();
// From now on the PC runs on `host` (the headless stand-in of tools and
// tests), started there; before anything else touches the platform.
void platform_start_on(const Host& host);
