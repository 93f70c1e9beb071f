// The program's start-up stages and its per-frame work, run on the stand-in
// PC without a window, music, prompt or clock: what a headless renderer needs
// to show exactly the frames the program would show.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "platform/headless.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "video/mode_select.h"
#include "video/present.h"

constexpr int rgb_frame_bytes = screen_width * screen_height * 3;  // 192,000

namespace headless_detail {

inline char pack_directory[4096];

inline void remove_pack_directory()
{
    if (pack_directory[0] == 0) return;
    const std::string link = std::string(pack_directory) + "/brondavo.dat";
    unlink(link.c_str());
    rmdir(pack_directory);
    pack_directory[0] = 0;
}

}  // namespace headless_detail

// The loader reads brondavo.dat from the current directory, as the program
// does. To load another file under the same rules, it is linked under that
// name into a private temporary directory that is current only while the
// loader runs; the loader's own messages and exit codes stay untouched, and
// an exit from inside it still removes the directory.
inline bool load_pack_from(const char* path, std::string* error)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) {
            *error = "cannot find the current directory";
            return false;
        }
        absolute = std::string(cwd) + "/" + absolute;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brondavo-pack-XXXXXX";
    if (pattern.size() >= sizeof headless_detail::pack_directory) {
        *error = "TMPDIR is too long";
        return false;
    }
    std::memcpy(headless_detail::pack_directory, pattern.c_str(), pattern.size() + 1);
    if (!mkdtemp(headless_detail::pack_directory)) {
        headless_detail::pack_directory[0] = 0;
        *error = "cannot make a temporary directory for the pack";
        return false;
    }
    static bool registered = false;
    if (!registered) {
        std::atexit(headless_detail::remove_pack_directory);
        registered = true;
    }
    const std::string link = std::string(headless_detail::pack_directory) + "/brondavo.dat";
    const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here < 0 || symlink(absolute.c_str(), link.c_str()) != 0 ||
        chdir(headless_detail::pack_directory) != 0) {
        if (here >= 0) close(here);
        headless_detail::remove_pack_directory();
        *error = "cannot prepare the pack " + std::string(path);
        return false;
    }
    load_asset_pack();
    const bool back = fchdir(here) == 0;
    close(here);
    headless_detail::remove_pack_directory();
    if (!back) {
        *error = "cannot return to the working directory";
        return false;
    }
    return true;
}

// The stand-in's 320x200 VESA mode of the given depth, found with the mode
// information call exactly as the program's search finds modes, without
// asking anyone. -1 when the card offers none.
inline int find_mode_of_depth(int depth)
{
    for (int m = 0; m <= 0x3000; ++m) {
        const ModeInfo info = query_mode_info(m);
        if (info.supported && info.width == 320 && info.height == 200 && info.bits_per_pixel == depth)
            return m;
    }
    return -1;
}

// Start-up up to the decoded images and the video mode: the stand-in PC,
// the pack (pack_path null: brondavo.dat in the current directory), the
// tables, the decode plan, and the mode of `depth` set through the program's
// own mode switch. A pack fault ends the process as it ends the program.
inline bool start_headless_show(const char* pack_path, int depth, std::string* error)
{
    platform_select_headless();
    if (pack_path) {
        if (!load_pack_from(pack_path, error)) return false;
    } else {
        load_asset_pack();
    }
    build_lookup_tables();
    decode_assets();
    const int mode = find_mode_of_depth(depth);
    if (mode < 0) {
        *error = "the stand-in card offers no 320x200 mode of " + std::to_string(depth) + " bits per pixel";
        return false;
    }
    set_video_mode(mode);
    const int needed = depth == 32 ? picture_bytes : rgb_frame_bytes;
    if (video_memory_size() < needed) {
        *error = "the stand-in card's video memory is too small";
        return false;
    }
    return true;
}

// One pass of the program's main loop without the clock and keyboard: the
// scene for T drawn into frame and presented; then the screen as shown,
// read back as 320x200 red, green, blue bytes.
inline void render_frame_rgb(std::int32_t t, int depth, std::uint8_t* rgb)
{
    render_scenes(t);
    present_frame(frame, depth);
    const std::uint8_t* screen = video_memory();
    const int step = depth == 32 ? 4 : 3;
    for (int i = 0; i < picture_pixels; ++i) {
        const std::uint8_t* p = screen + i * step;
        rgb[3 * i + 0] = p[2];
        rgb[3 * i + 1] = p[1];
        rgb[3 * i + 2] = p[0];
    }
}
