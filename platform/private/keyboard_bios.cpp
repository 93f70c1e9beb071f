// The keyboard BIOS, int 16h, over a key buffer like the BIOS's own ring.
// Keys come from the terminal in text mode and from the window in graphics
// mode; the headless stand-in's caller puts them in itself.
#include "platform/private/keyboard_bios.h"

#include "platform/dos_extender.h"
#include "platform/private/display.h"
#include "platform/private/host.h"
#include "platform/private/keyboard.h"
#include "platform/private/lifecycle.h"
#include "platform/private/video_bios.h"

namespace {

// The BIOS's 16-word ring holds 15 keys; a key typed into a full buffer is lost.
constexpr int ring_size = 16;
int ring[ring_size];
int head = 0;
int tail = 0;

bool graphics_source()
{
    return !platform_is_headless() && video_mode() != text_mode;
}

// In text mode keys come from the terminal and, when the window shows the
// text screen, from the window too.
bool text_screen_source()
{
    return !platform_is_headless() && video_mode() == text_mode && display_text_screen_open();
}

bool no_window_key()
{
    return !host_key_waiting();
}

void gather_keys()
{
    if (platform_is_headless()) return;
    if (graphics_source()) {
        display_service();
        return;
    }
    if (text_screen_source()) display_service();
    terminal_poll_keys();
}

int wait_for_key()
{
    int code = 0;
    for (;;) {
        if (key_buffer_take(&code)) return code;
        if (platform_is_headless()) return no_more_keys_code;
        // A closed window gives no more keys: every later wait is answered as No.
        if (host_close_was_requested() && (graphics_source() || text_screen_source()))
            return no_more_keys_code;
        if (graphics_source()) {
            display_wait(16);
        } else if (text_screen_source()) {
            display_service();
            if (key_buffer_peek(&code)) continue;
            // With the terminal at its end (none, as from a desktop), the window's keys still come.
            if (terminal_wait_key_while(no_window_key) < 0) display_wait(100);
        } else if (!terminal_wait_key()) {
            return no_more_keys_code;
        }
    }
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

void keyboard_bios(RealModeRegisters* r)
{
    const int ah = r->ax >> 8;
    int code = 0;
    switch (ah) {
        case 0x00:
            r->ax = static_cast<std::uint16_t>(without_grey(wait_for_key()));
            break;
        case 0x10:
            r->ax = static_cast<std::uint16_t>(wait_for_key());
            break;
        case 0x01:
        case 0x11:
            gather_keys();
            if (key_buffer_peek(&code)) {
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
