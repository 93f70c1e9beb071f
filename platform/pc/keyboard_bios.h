// The keyboard BIOS, int 16h, and its key buffer.
#pragma once

#include "platform/pc/key_codes.h"

struct RealModeRegisters;
void keyboard_bios(RealModeRegisters* registers);

// Key buffer of the keyboard BIOS: 15 keys, as the BIOS's 16-word ring holds.
bool key_buffer_put(int code);
bool key_buffer_peek(int* code);
bool key_buffer_take(int* code);
bool key_buffer_holds(int code);  // anywhere in the ring

// Escapes read from the ring (functions 00h and 10h) since power-on: the
// show's loop ends at the first it reads, so from then on it is over.
int escapes_read();

// The code a key wait returns when no key can ever come: Escape, which every
// caller takes as No or as the end.
constexpr int no_more_keys_code = key::escape;
