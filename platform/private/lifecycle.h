// Bringing the stand-in PC up on first use, and down at any end of the process.
#pragma once

// The timer interrupt, the exit and signal handlers. Every service calls it;
// it is cheap after the first call.
void platform_start();
bool platform_is_headless();
// From now on the PC has no host devices: no window, no terminal keys, and
// the caller's time (the headless stand-in of tools and tests).
void platform_become_headless();
