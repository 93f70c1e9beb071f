// The terminal as a keyboard. It is in character mode without echo only
// while keys are waited for or polled, and for as long as a caller holds it
// so (the show, when keys typed at any moment are the program's); every end
// of the process puts it back as found, a SIGKILL or a crash included
// (terminal_guard.h).
#pragma once

// Hands every key the terminal has ready to the keyboard (keyboard.h),
// without waiting. With `hold` the terminal stays in character mode
// afterwards, until terminal_restore or a poll or wait without it.
void terminal_poll_keys(bool hold);
// Waits up to `timeout_ms` (-1: until a key comes) for a key and hands it to
// the keyboard; true when one was. Character mode stays on afterwards with `hold`.
bool terminal_wait_key(int timeout_ms, bool hold);
// False once standard input is closed or at its end: no key can come from it.
bool terminal_can_give_keys();
// Puts the terminal back as it was found; safe inside a signal handler.
void terminal_restore();
// Ctrl+Z: the terminal as found while the program is stopped, and character
// mode again when it continues, if it was on. Signal-safe.
int terminal_suspend();
void terminal_resume(int was_in_character_mode);
