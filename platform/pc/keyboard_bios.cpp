// The keyboard BIOS, int 16h, over a key buffer like the BIOS's own ring.
// Keys come from the host's terminal and screen (the window, in text mode
// when it shows the text screen), through the keyboard's hand-off
// (keyboard.h), which holds whatever the ring has no room for; the headless
// stand-in's caller puts them in itself.
#include "platform/pc/keyboard_bios.h"

#include "platform/dos_extender.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/lifecycle.h"
#include "platform/pc/mode_typist.h"
#include "platform/pc/video_bios.h"

namespace {

// The BIOS's 16-word ring holds 15 keys; it refuses a key when full (the
// hand-off keeps the host's keys until there is room).
constexpr int ring_size = 16;
int ring[ring_size];
int head = 0;
int tail = 0;
int escapes = 0;

// How often a key wait looks at the window while it waits on the terminal.
constexpr int window_look_ms = 16;

bool graphics_mode()
{
    return video_mode() != text_mode;
}

// In graphics mode the terminal stays in character mode, so that keys typed
// there during the show are the program's and are not echoed; in text mode
// it is put back after each look.
void gather_keys()
{
    if (host().display->gives_keys()) host().display->service();
    host().terminal->poll_keys(graphics_mode());
    take_host_keys();
}

int wait_for_key()
{
    type_mode_answer();
    int code = 0;
    for (;;) {
        take_host_keys();
        if (key_buffer_take(&code)) break;
        if (host_close_was_requested()) {
            code = no_more_keys_code;
            break;
        }
        const Display& screen = *host().display;
        const bool window = screen.gives_keys();
        if (host().terminal->can_give_keys()) {
            host().terminal->wait_key(window ? window_look_ms : -1, true);
            if (window) screen.service();
        } else if (window) {
            screen.wait(window_look_ms);
        } else {
            code = no_more_keys_code;
            break;
        }
    }
    if (!graphics_mode()) host().terminal->restore();
    return code;
}

// A close requested: once the keys in the ring are read, Escape is always waiting.
bool peek_key(int* code)
{
    if (key_buffer_peek(code)) return true;
    if (!host_close_was_requested()) return false;
    *code = no_more_keys_code;
    return true;
}

// Functions 00h and 01h are the 84-key keyboard's: a grey key's E0h is given as 0.
int without_grey(int code)
{
    return (code & 0xFF) == 0xE0 && (code >> 8) != 0 ? code & 0xFF00 : code;
}

}  // namespace

bool key_buffer_put(int code)
{
    const int next = (tail + 1) % ring_size;
    if (next == head) return false;
    ring[tail] = code & 0xFFFF;
    tail = next;
    return true;
}

bool key_buffer_peek(int* code)
{
    if (head == tail) return false;
    *code = ring[head];
    return true;
}

bool key_buffer_take(int* code)
{
    if (!key_buffer_peek(code)) return false;
    head = (head + 1) % ring_size;
    return true;
}

bool key_buffer_holds(int code)
{
    for (int at = head; at != tail; at = (at + 1) % ring_size)
        if (ring[at] == code) return true;
    return false;
}

int escapes_read()
{
    return escapes;
}

void keyboard_bios(RealModeRegisters* r)
{
    const int ah = r->ax >> 8;
    int code = 0;
    switch (ah) {
        case 0x00:
            r->ax = static_cast<std::uint16_t>(without_grey(wait_for_key()));
            if (r->ax == key::escape) ++escapes;
            break;
        case 0x10:
            r->ax = static_cast<std::uint16_t>(wait_for_key());
            if (r->ax == key::escape) ++escapes;
            break;
        case 0x01:
        case 0x11:
            gather_keys();
            if (peek_key(&code)) {
                r->ax = static_cast<std::uint16_t>(ah == 0x01 ? without_grey(code) : code);
                r->flags &= static_cast<std::uint16_t>(~zero_flag);
            } else {
                r->flags |= zero_flag;
            }
            break;
        case 0x02:
        case 0x12:
            r->ax &= 0xFF00;
            break;  // no shift key held
        default:
            break;
    }
}
