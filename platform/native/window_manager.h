// Whether a window manager runs on the window's X display: only one can
// grant desktop fullscreen. Other video systems always have one.
#pragma once

struct SDL_Window;
bool window_manager_present(SDL_Window* window);
