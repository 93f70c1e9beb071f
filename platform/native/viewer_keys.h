// The viewer's keys in the window (graphics mode only; in text mode every
// key is the program's): Space pause and resume, . and , one frame forward
// and back, Left and Right 5 seconds back and on, Page Up and Page Down the
// scene before and after, Home the start, [ and ] slower and faster,
// Backspace normal speed, o the display kept on. They never reach the PC.
#pragma once

#include <SDL.h>

#include "platform/viewer.h"

struct ViewerKey {
    bool viewers;   // the viewer's key, not the PC's
    bool commands;  // and it gives `command` (a held key repeats only steps and seeks)
    ViewerCommand command;
};

// With Ctrl, Alt or the logo key held no key is the viewer's; the
// character counts, not the key's place.
ViewerKey viewer_key_of_sdl(const SDL_Keysym& key, bool repeat);
