// Where the window opens, how big, and fullscreen: the show's window
// options (platform/show_options.h) as the window opens, then Alt+Enter and
// F11. On the display thread.
#pragma once

#include <SDL.h>

#include "platform/show_options.h"

// The display the window opens on: the one asked for, or the first when
// there is no such display (said once on standard error).
int window_display(const WindowOptions& options);
// The window, hidden, on `display`: --size's size or scale, else the
// largest whole multiple of 320x240 that leaves a margin of its desktop free.
SDL_Window* create_placed_window(const WindowOptions& options, int display);
// Just before the window is first shown: fullscreen, if asked for.
void place_before_showing(SDL_Window* window, const WindowOptions& options);
void toggle_fullscreen(SDL_Window* window);
