// The hand-off from the host's key sources (the window's events) to the
// stand-in's keyboard: every key and close request a window takes goes
// through these two and nowhere else.
#pragma once

void host_key_pressed(int pc_key);  // a PC key code: scan code * 256 + character
void host_close_requested();        // the window's close: Escape, which ends any wait
