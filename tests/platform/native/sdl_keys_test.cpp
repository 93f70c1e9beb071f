// The window's SDL key events as PC keys.
#include <gtest/gtest.h>

#include "platform/native/sdl_keys.h"
#include "tests/platform/support/sdl_key.h"

namespace {

// Runs each key symbol through pc_key_of_sdl and compares the 16-bit result, PC scan code in the
// high byte and character in the low one: plain y is 0x15 and 0x79. Shift or Caps Lock alone makes
// the low byte 0x59, the two together cancel back to 0x79, Ctrl gives 0x19 and Alt 0.
TEST(WindowKeys, SdlKeysBecomePcKeys)
{
    struct Case {
        SDL_Keysym key;
        // -1 where the press is no PC key by itself, as with Shift alone.
        int code;
    };
    const Case cases[] = {
        {sdl_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), 0x011B},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y), 0x1579},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_LSHIFT), 0x1559},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS), 0x1559},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS | KMOD_RSHIFT), 0x1579},
        {sdl_key(SDL_SCANCODE_Z, SDLK_y), 0x1579},  // a German keyboard's y: the character counts
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL), 0x1519},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_LALT), 0x1500},
        {sdl_key(SDL_SCANCODE_RETURN, SDLK_RETURN), 0x1C0D},
        {sdl_key(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), 0x0221},
        {sdl_key(SDL_SCANCODE_UP, SDLK_UP), 0x48E0},
        {sdl_key(SDL_SCANCODE_F1, SDLK_F1), 0x3B00},
        {sdl_key(SDL_SCANCODE_F12, SDLK_F12), 0x8600},
        {sdl_key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc_key_of_sdl(c.key), c.code)
            << SDL_GetScancodeName(c.key.scancode) << " mod " << c.key.mod;
}

}  // namespace
