// The hand-off from the host's key sources (the window's events) to the
// stand-in's keyboard: every key and close request a window takes goes
// through host_key_pressed and host_close_requested and nowhere else. They
// may be called from any thread; the keys reach the BIOS's ring on the
// program's thread, in order, when it next looks at the keyboard.
#pragma once

void host_key_pressed(int pc_key);  // a PC key code: scan code * 256 + character
void host_close_requested();        // the window's close: Escape, which ends any wait

// The program's thread: moves the keys handed over so far into the BIOS's
// ring. A key that finds the ring full is lost, as one typed into a full buffer.
void take_host_keys();
// The program's thread: waits up to `milliseconds` for a key to be handed over.
void wait_for_host_key(int milliseconds);
// A key or close handed over and not yet taken; a close ever requested.
bool host_key_waiting();
bool host_close_was_requested();
