// The keyboard BIOS, int 16h, and its key buffer.
#pragma once

#include "platform/pc/key_codes.h"

struct RealModeRegisters;
void keyboard_bios(RealModeRegisters* registers);

// Key buffer of the keyboard BIOS: 15 keys, as the BIOS's 16-word ring holds.
bool key_buffer_put(int code);
bool key_buffer_peek(int* code);
bool key_buffer_take(int* code);

// The code a key wait returns when no key can ever come: Escape, which every
// caller takes as No or as the end.
constexpr int no_more_keys_code = key::escape;
