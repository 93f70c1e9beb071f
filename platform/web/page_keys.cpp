// The page's keyboard: each key press becomes the PC key code a US keyboard
// gives and is handed to the stand-in's keyboard, in text mode and in
// graphics mode alike; so is each on-screen key the page offers.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/pc/key_codes.h"
#include "platform/pc/keyboard.h"
#include "platform/web/page_keys.h"

namespace {

std::int64_t seen = 0;

struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey named_keys[] = {
    {"Escape", key::escape},  {"Enter", key::enter},      {"Backspace", key::backspace},
    {"Tab", key::tab},        {"ArrowUp", key::up},       {"ArrowDown", key::down},
    {"ArrowLeft", key::left}, {"ArrowRight", key::right}, {"Home", key::home},
    {"End", key::end},        {"PageUp", key::page_up},   {"PageDown", key::page_down},
    {"Insert", key::insert},  {"Delete", key::del},
};

int pc_key_of(const EmscriptenKeyboardEvent& e)
{
    if (e.key[0] != 0 && e.key[1] == 0) {  // one character
        const int c = static_cast<unsigned char>(e.key[0]);
        if (c >= 128) return -1;
        if (e.altKey) return alt_key_of_character(c);
        if (e.ctrlKey && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return key_of_character(c & 0x1F);
        return key_of_character(c);
    }
    for (const NamedKey& k : named_keys)
        if (std::strcmp(e.key, k.name) == 0) return k.code;
    if (e.key[0] == 'F' && e.key[1] >= '1' && e.key[1] <= '9') {
        const int n = e.key[2] == 0 ? e.key[1] - '0' : (e.key[1] - '0') * 10 + (e.key[2] - '0');
        if (n >= 1 && n <= 12 && (e.key[2] == 0 || e.key[3] == 0)) return key::function_key(n);
    }
    return -1;
}

void press(int code)
{
    ++seen;
    host_key_pressed(code);
}

EM_BOOL key_down(int, const EmscriptenKeyboardEvent* e, void*)
{
    const int code = pc_key_of(*e);
    if (code < 0) return EM_FALSE;  // the browser's own keys (reload, ...) stay the browser's
    press(code);
    return EM_TRUE;
}

}  // namespace

// The page's on-screen keys (a touch on "Y") type as the keyboard does.
extern "C" EMSCRIPTEN_KEEPALIVE void page_type_character(int character)
{
    const int code = key_of_character(character);
    if (code >= 0) press(code);
}

void page_keys_start()
{
    static bool listening = false;
    if (listening) return;
    listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key_down);
}

std::int64_t page_keys_seen()
{
    return seen;
}
