// The hand-off from the host's key sources (the window's events, the
// terminal) to the stand-in's keyboard: every key and close request goes
// through host_key_pressed and host_close_requested and nowhere else. They
// may be called from any thread; the keys reach the BIOS's ring on the
// program's thread, in order, when it next looks at the keyboard.
#pragma once

void host_key_pressed(int pc_key);  // a PC key code: scan code * 256 + character
void host_close_requested();        // the window's close: from now on every key read is Escape

// The program's thread: moves the keys handed over so far into the BIOS's
// ring while it has room. A key that finds the ring full waits here, in
// order, until the program has read enough to make room; none is lost. Once
// a close has been requested the keys still waiting here are dropped: the
// program sees the keys already in its ring, then Escape for ever.
void take_host_keys();
// The program's thread: waits up to `milliseconds` for a key to be handed
// over, or for host_attention.
void wait_for_host_key(int milliseconds);
// Any thread: ends a wait_for_host_key without a key (a viewer command came).
void host_attention();
bool host_close_was_requested();
// Keys handed over and not yet in the BIOS's ring.
int host_keys_waiting();
// A keyboard as at power-on: nothing waiting and no close requested (tests).
void host_keys_forget();
