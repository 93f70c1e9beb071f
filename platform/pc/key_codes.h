// PC keyboard codes: scan code * 256 + character, as the keyboard BIOS gives them.
#pragma once

namespace key {
constexpr int escape = 0x011B;
constexpr int enter = 0x1C0D;
constexpr int backspace = 0x0E08;
constexpr int tab = 0x0F09;
// Keys without a character: scan code * 256, or with E0h for the grey keys of
// the 101-key keyboard's cursor block.
constexpr int extended(int scan)
{
    return scan << 8;
}
constexpr int grey(int scan)
{
    return scan << 8 | 0xE0;
}
constexpr int up = grey(0x48), down = grey(0x50), left = grey(0x4B), right = grey(0x4D);
constexpr int home = grey(0x47), end = grey(0x4F), page_up = grey(0x49), page_down = grey(0x51);
constexpr int insert = grey(0x52), del = grey(0x53);
constexpr int f1 = extended(0x3B);  // F1..F10 are 0x3B..0x44
constexpr int f11 = extended(0x85), f12 = extended(0x86);
constexpr int function_key(int n)
{
    return n <= 10 ? extended(0x3A + n) : extended(0x84 + (n - 10));
}
}  // namespace key

// The key of an ASCII character typed on a US keyboard (control characters
// as Ctrl+letter); -1 for bytes no key gives.
int key_of_character(int character);
// The key Alt+character gives: the character's scan code and character 0.
int alt_key_of_character(int character);
