// The terminal as the text-mode keyboard. It is in character mode without
// echo only while a key is waited for or polled.
#pragma once

// Moves every key the terminal has ready into the key buffer, without waiting.
void terminal_poll_keys();
// Waits for one key and puts it in the key buffer. False when standard input
// is closed or at its end, so that no key can ever come.
bool terminal_wait_key();
// As terminal_wait_key, while `keep_waiting()` holds (asked every 20 ms):
// 1 when a key went into the buffer, 0 when keep_waiting said stop, -1 when
// standard input has ended. Character mode stays on for the whole wait.
int terminal_wait_key_while(bool (*keep_waiting)());
// Puts the terminal back as it was found; safe inside a signal handler.
void terminal_restore();
// Ctrl+Z: the terminal as found while the program is stopped, and character
// mode again when it continues, if a key wait was under way. Signal-safe.
int terminal_suspend();
void terminal_resume(int was_in_character_mode);
