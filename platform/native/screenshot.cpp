#include "platform/native/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>

#include "platform/native/png_writer.h"

namespace {

constexpr int shot_max_bytes = 3200 * 2400 * 3;  // the text screen's 640x400 at 5x6
std::uint8_t shot[shot_max_bytes];

bool is_directory(const char* path)
{
    struct stat s {};
    return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

// XDG_PICTURES_DIR from the environment or from user-dirs.dirs, if it exists.
bool pictures_directory(char* out, int size)
{
    const char* home = std::getenv("HOME");
    const char* set = std::getenv("XDG_PICTURES_DIR");
    if (set != nullptr && set[0] != 0 && is_directory(set)) {
        std::snprintf(out, static_cast<std::size_t>(size), "%s", set);
        return true;
    }
    if (home == nullptr) return false;
    char dirs[4096];
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] != 0)
        std::snprintf(dirs, sizeof dirs, "%s/user-dirs.dirs", config);
    else
        std::snprintf(dirs, sizeof dirs, "%s/.config/user-dirs.dirs", home);
    std::FILE* f = std::fopen(dirs, "r");
    if (f == nullptr) return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f) != nullptr) {
        const char key[] = "XDG_PICTURES_DIR=\"";
        if (std::strncmp(line, key, sizeof key - 1) != 0) continue;
        char* value = line + sizeof key - 1;
        char* end = std::strchr(value, '"');
        if (end == nullptr) continue;
        *end = 0;
        if (std::strncmp(value, "$HOME", 5) == 0)
            std::snprintf(out, static_cast<std::size_t>(size), "%s%s", home, value + 5);
        else
            std::snprintf(out, static_cast<std::size_t>(size), "%s", value);
        found = is_directory(out);
    }
    std::fclose(f);
    return found;
}

}  // namespace

PictureBlock screenshot_block(int w, int h)
{
    // kx * w : ky * h = 4 : 3, that is kx * 3w = ky * 4h.
    const long g = std::gcd(3L * w, 4L * h);
    int kx = static_cast<int>(4L * h / g);
    int ky = static_cast<int>(3L * w / g);
    const int n = std::max(1, (1200 + ky * h - 1) / (ky * h));
    return PictureBlock{kx * n, ky * n};
}

void screenshot_path(char* path, int size)
{
    char directory[4096] = ".";
    if (!pictures_directory(directory, sizeof directory)) std::snprintf(directory, sizeof directory, ".");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    for (int n = 0; n < 1000; ++n) {
        if (n == 0)
            std::snprintf(path, static_cast<std::size_t>(size), "%s/brondavo-%s.png", directory, stamp);
        else
            std::snprintf(path, static_cast<std::size_t>(size), "%s/brondavo-%s-%d.png", directory, stamp, n);
        if (access(path, F_OK) != 0) return;
    }
}

bool save_screenshot(ScreenPicture picture)
{
    const PictureBlock block = screenshot_block(picture.width, picture.height);
    const int w = picture.width * block.width;
    const int h = picture.height * block.height;
    if (static_cast<long>(w) * h * 3 > shot_max_bytes) return false;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = shot + static_cast<long>(y) * block.height * w * 3;
        for (int x = 0; x < picture.width; ++x)
            for (int k = 0; k < block.width; ++k)
                std::memcpy(row + (static_cast<long>(x) * block.width + k) * 3,
                            picture.rgb + (static_cast<long>(y) * picture.width + x) * 3, 3);
        for (int r = 1; r < block.height; ++r) std::memcpy(row + static_cast<long>(r) * w * 3, row, w * 3);
    }
    char path[4200];
    screenshot_path(path, sizeof path);
    if (!write_png(path, shot, w, h)) {
        std::fprintf(stderr, "brondavo: could not write the screenshot %s\n", path);
        return false;
    }
    std::fprintf(stderr, "brondavo: screenshot saved as %s\n", path);
    return true;
}
