// Terminal byte sequences as PC keys.
#pragma once

// Decodes the key at the start of bytes[0..length): a character, or a
// terminal's escape sequence for a cursor or function key as one key.
// Returns the key code, terminal_no_key when the bytes give no key, or
// terminal_needs_more when the sequence may go on and `at_end` is false.
// *used is the number of bytes the result took.
constexpr int terminal_no_key = -1;
constexpr int terminal_needs_more = -2;
int decode_terminal_key(const unsigned char* bytes, int length, bool at_end, int* used);
