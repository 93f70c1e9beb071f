// A key press as SDL reports it, for the tests of the window's keys.
#pragma once

#include <SDL.h>

inline SDL_Keysym sdl_key(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Keysym k{};
    k.scancode = scan;
    k.sym = sym;
    k.mod = mod;
    return k;
}
