// The terminal as the text-mode keyboard. It is in character mode without
// echo only while a key is waited for or polled.
#pragma once

// Moves every key the terminal has ready into the key buffer, without waiting.
void terminal_poll_keys();
// Waits for one key and puts it in the key buffer. False when standard input
// is closed or at its end, so that no key can ever come.
bool terminal_wait_key();
// Puts the terminal back as it was found; safe inside a signal handler.
void terminal_restore();
// Ctrl+Z: the terminal as found while the program is stopped, and character
// mode again when it continues, if a key wait was under way. Signal-safe.
int terminal_suspend();
void terminal_resume(int was_in_character_mode);

// Decodes the key at the start of bytes[0..length): a character, or a
// terminal's escape sequence for a cursor or function key as one key.
// Returns the key code, terminal_no_key when the bytes give no key, or
// terminal_needs_more when the sequence may go on and `at_end` is false.
// *used is the number of bytes the result took.
constexpr int terminal_no_key = -1;
constexpr int terminal_needs_more = -2;
int decode_terminal_key(const unsigned char* bytes, int length, bool at_end, int* used);
