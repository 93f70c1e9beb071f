// Terminal byte sequences as PC keys.
#include "platform/native/terminal_keys.h"

#include "platform/pc/key_codes.h"

namespace {

// The number in ESC [ number ~. Numbers 16 and 22 are left out of the function keys' run, so the
// amount taken off grows: 15 gives F5, 17 gives F6, 23 gives F11. A sequence without a number
// comes in as -1 and gives no key.
int tilde_key(int number)
{
    switch (number) {
        case 1:
        case 7:
            return key::home;
        case 2:
            return key::insert;
        case 3:
            return key::del;
        case 4:
        case 8:
            return key::end;
        case 5:
            return key::page_up;
        case 6:
            return key::page_down;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return key::function_key(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return key::function_key(number - 11);
        case 23:
        case 24:
            return key::function_key(number - 12);
        default:
            return terminal_no_key;
    }
}

// Serves both ESC [ and ESC O sequences. P to S are F1 to F4: 'R' - 'P' + 1 = 3.
int final_key(int final)
{
    switch (final) {
        case 'A':
            return key::up;
        case 'B':
            return key::down;
        case 'C':
            return key::right;
        case 'D':
            return key::left;
        case 'H':
            return key::home;
        case 'F':
            return key::end;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return key::function_key(final - 'P' + 1);
        default:
            return terminal_no_key;
    }
}

// ESC [ parameters intermediates final, as ECMA-48 frames it (modifiers such
// as the 5 of "1;5A" are dropped: the key is the same key).
int decode_csi(const unsigned char* b, int length, bool at_end, int* used)
{
    int i = 2;
    if (i < length && b[i] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
        if (i + 1 >= length) return at_end ? (*used = length, terminal_no_key) : terminal_needs_more;
        *used = i + 2;
        const int f = b[i + 1];
        return f >= 'A' && f <= 'E' ? key::function_key(f - 'A' + 1) : terminal_no_key;
    }
    int first = -1;
    bool more_params = false;
    for (; i < length; ++i) {
        const int c = b[i];
        if (c >= '0' && c <= '9') {
            // Only the first parameter is kept, for tilde_key: "5;3~" leaves 5.
            if (!more_params) first = (first < 0 ? 0 : first) * 10 + (c - '0');
            // The cap keeps a long run of digits from overflowing: the next step reaches 10,009 at
            // most.
            if (first > 1000) first = 1000;
        } else if (c == ';' || c == ':') {
            more_params = true;
        } else if (c >= 0x20 && c <= 0x3F) {
            // other parameter or intermediate bytes: part of the sequence
        } else {
            *used = i + 1;
            if (c == '~') return tilde_key(first);
            if (c >= 0x40 && c <= 0x7E) return final_key(c);
            *used = i;  // not a sequence byte: the sequence was broken off
            // The byte that broke in is left for the next call: ESC [ 1 ESC takes three bytes and
            // leaves the second ESC to start a key.
            return terminal_no_key;
        }
    }
    if (!at_end) return terminal_needs_more;
    *used = length;
    return terminal_no_key;
}

// Takes the lead byte with its continuation bytes, so that none of them is decoded later as a key
// of its own. It stops early at a byte that is no continuation: C3 A9 takes two, C3 41 one.
int decode_utf8(const unsigned char* b, int length, int* used)
{
    const int lead = b[0];
    const int follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    int n = 1;
    while (n < length && n <= follow && (b[n] & 0xC0) == 0x80) ++n;
    *used = n;
    return lead;  // scan code 0 and the lead byte: no PC key gives such a character
}

}  // namespace

int decode_terminal_key(const unsigned char* b, int length, bool at_end, int* used)
{
    *used = 0;
    if (length <= 0) return terminal_needs_more;
    const int c = b[0];
    if (c != 0x1B) {
        if (c >= 0xC0 && c <= 0xF7) {
            const int follow = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            // E2 82 is two bytes of three, so it waits; at the end it is decoded as it stands.
            if (length <= follow && !at_end) return terminal_needs_more;
            return decode_utf8(b, length, used);
        }
        *used = 1;
        const int code = key_of_character(c);
        return code >= 0 ? code : terminal_no_key;
    }
    // A lone ESC is the Escape key or the start of a sequence, and only time tells: terminal.cpp
    // passes `at_end` once its gap has run out.
    if (length == 1) {
        if (!at_end) return terminal_needs_more;
        *used = 1;
        return key::escape;
    }
    const int second = b[1];
    if (second == '[') return decode_csi(b, length, at_end, used);
    if (second == 'O') {
        // ESC O with nothing after it is Alt+O; with a third byte, as in ESC O P, it is F1.
        if (length == 2) {
            if (!at_end) return terminal_needs_more;
            *used = 2;
            return alt_key_of_character('O');
        }
        *used = 3;
        return final_key(b[2]);
    }
    // Terminals send Alt with a character as ESC and that character.
    const int alt = alt_key_of_character(second);
    if (alt >= 0) {
        *used = 2;
        return alt;
    }
    *used = 1;  // Escape followed by a control character: two keys
    return key::escape;
}
