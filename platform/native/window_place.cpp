/*
 * Picks the display, creates the window hidden and centred on it, and switches it in and out of
 * fullscreen. The index from window_display is meant for create_placed_window, and
 * place_before_showing then goes through the same toggle as later switches. The state here
 * describes a single window, and creating a window resets both flags.
 */
#include "platform/native/window_place.h"

#include <algorithm>
#include <cstdio>

#include "platform/native/window_manager.h"

namespace {

constexpr int least_width = 320;  // the picture's 320x240 at 4:3, once
constexpr int least_height = 240;

bool fullscreen = false;
// Desktop fullscreen is the window manager's to grant. Without one (a bare
// X server) the window fills the desktop by itself: borderless, at the
// desktop's corner, its size; and goes back where it was.
SDL_Rect windowed{};
bool filled_by_hand = false;

void default_size(int display, int* w, int* h)
{
    SDL_Rect desk{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(display, &desk) != 0) SDL_GetDisplayBounds(display, &desk);
    // The smaller of the two factors fits both axes, and 1 is the floor on a tiny desktop. For a
    // usable area of 1920x1080, 1728 / 320 gives 5 and 972 / 240 gives 4, so the window is
    // 1280x960.
    const int k = std::max(1, std::min(desk.w * 9 / 10 / least_width, desk.h * 9 / 10 / least_height));
    *w = least_width * k;
    *h = least_height * k;
}

}  // namespace

int window_display(const WindowOptions& options)
{
    if (options.display < 0) return 0;
    const int displays = SDL_GetNumVideoDisplays();
    if (options.display < displays) return options.display;
    // The max keeps the printed range from ending at -1 when SDL reports no displays.
    std::fprintf(stderr,
                 "brondavo: there is no display %d (displays 0 to %d): the window opens on display 0\n",
                 options.display, std::max(0, displays - 1));
    return 0;
}

SDL_Window* create_placed_window(const WindowOptions& options, int display)
{
    int w = 0, h = 0;
    if (options.width > 0 && options.height > 0) {
        w = options.width;
        h = options.height;
    } else if (options.scale > 0) {
        w = least_width * options.scale;
        h = least_height * options.scale;
    } else {
        default_size(display, &w, &h);
    }
    const int at = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_Window* window = SDL_CreateWindow(
        "brondavo", at, at, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window != nullptr) SDL_SetWindowMinimumSize(window, least_width, least_height);
    fullscreen = filled_by_hand = false;
    return window;
}

void place_before_showing(SDL_Window* window, const WindowOptions& options)
{
    // The call below flips the state, so a window already fullscreen must not reach it.
    if (options.fullscreen && !fullscreen) toggle_fullscreen(window);
}

void toggle_fullscreen(SDL_Window* window)
{
    fullscreen = !fullscreen;
    if (fullscreen) {
        // Saved before anything changes: filling the desktop by hand overwrites both, and the way
        // back reads them.
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        SDL_Rect desk{};
        if (window_manager_present(window) ||
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &desk) != 0) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, desk.x, desk.y);
        SDL_SetWindowSize(window, desk.w, desk.h);
        filled_by_hand = true;
        return;
    }
    // Leaving follows the way the window went in, even if a window manager has come or gone since.
    if (!filled_by_hand) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    filled_by_hand = false;
}
