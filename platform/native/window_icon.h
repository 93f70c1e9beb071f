// The window's icon: brondavo-icon.bmp, drawn from the show's logo by the
// pack tool, found where the show's data files are found. No file, no icon.
#pragma once

struct SDL_Window;
void set_window_icon(SDL_Window* window);
