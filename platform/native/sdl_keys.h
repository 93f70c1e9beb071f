// SDL key events as PC keys.
#pragma once

#include <SDL.h>

// The PC key code for a key press, or -1 for keys the BIOS gives nothing for
// (the shift keys by themselves, for instance).
int pc_key_of_sdl(const SDL_Keysym& key);
