#include "platform/native/window_icon.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/data_path.h"

namespace {

constexpr char icon_name[] = "brondavo-icon.bmp";

// Looked for as data_file_path looks for the data, but without its line on
// standard error when the icon is not there: a missing icon is no error.
bool find_icon(char* path, int size)
{
    if (access(icon_name, R_OK) == 0) {
        std::snprintf(path, static_cast<std::size_t>(size), "%s", icon_name);
        return true;
    }
    const char* search = data_search_path();
    while (search != nullptr && *search != 0) {
        const char* end = std::strchr(search, ':');
        const int length =
            end != nullptr ? static_cast<int>(end - search) : static_cast<int>(std::strlen(search));
        std::snprintf(path, static_cast<std::size_t>(size), "%.*s/%s", length, search, icon_name);
        if (access(path, R_OK) == 0) return true;
        search = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

}  // namespace

void set_window_icon(SDL_Window* window)
{
    char path[4200];
    if (!find_icon(path, sizeof path)) return;
    SDL_Surface* icon = SDL_LoadBMP(path);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
