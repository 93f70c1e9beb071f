/*
 * Turns one SDL key press into a PC key code, by the key's place first and its character second.
 * Scancodes settle the cursor, editing and function keys; keysyms settle Escape, Enter, Backspace,
 * Tab and printable ASCII, and the rest gives -1. Modifiers act on the character alone, and
 * nothing is kept between calls.
 */
#include "platform/native/sdl_keys.h"

#include "platform/pc/key_codes.h"

namespace {

// US-keyboard shifted characters of the unshifted ones that have them.
int shifted(int c)
{
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    static const char plain[] = "1234567890-=[]\\;',./`";
    static const char shift[] = "!@#$%^&*()_+{}|:\"<>?~";
    // The two strings pair by index and must stay equally long: ';' at 15 gives ':'.
    for (int i = 0; plain[i] != 0; ++i)
        if (plain[i] == c) return shift[i];
    return c;
}

int non_character_key(SDL_Scancode s)
{
    switch (s) {
        case SDL_SCANCODE_UP:
            return key::up;
        case SDL_SCANCODE_DOWN:
            return key::down;
        case SDL_SCANCODE_LEFT:
            return key::left;
        case SDL_SCANCODE_RIGHT:
            return key::right;
        case SDL_SCANCODE_HOME:
            return key::home;
        case SDL_SCANCODE_END:
            return key::end;
        case SDL_SCANCODE_PAGEUP:
            return key::page_up;
        case SDL_SCANCODE_PAGEDOWN:
            return key::page_down;
        case SDL_SCANCODE_INSERT:
            return key::insert;
        case SDL_SCANCODE_DELETE:
            return key::del;
        case SDL_SCANCODE_KP_ENTER:
            return 0xE00D;
        default:
            break;
    }
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return key::function_key(s - SDL_SCANCODE_F1 + 1);
    return -1;
}

}  // namespace

int pc_key_of_sdl(const SDL_Keysym& k)
{
    const int special = non_character_key(k.scancode);
    if (special >= 0) return special;
    if (k.sym == SDLK_ESCAPE) return key::escape;
    if (k.sym == SDLK_RETURN) return key::enter;
    if (k.sym == SDLK_BACKSPACE) return key::backspace;
    if (k.sym == SDLK_TAB) return key::tab;
    if (k.sym < 32 || k.sym > 126) return -1;
    // The key's character in the current layout, as the BIOS with its
    // country keyboard driver would give it.
    int c = static_cast<int>(k.sym);
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    const bool caps = (k.mod & KMOD_CAPS) != 0 && c >= 'a' && c <= 'z';
    // Alt is asked before Ctrl, so it wins when both are held, and Shift then makes no difference.
    if (k.mod & KMOD_ALT) return alt_key_of_character(c);
    // Ctrl+C gives 'c' - 'a' + 1 = 3.
    if (k.mod & KMOD_CTRL) return c >= 'a' && c <= 'z' ? key_of_character(c - 'a' + 1) : -1;
    // On a letter Shift and Caps Lock cancel out; on '1' only Shift counts.
    if (shift != caps) c = shifted(c);
    const int code = key_of_character(c);
    return code;
}
