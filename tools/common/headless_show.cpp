/*
 * Runs the show's start-up and then its frames with no display. start_headless_show loads the
 * pack, builds the tables, decodes the images and sets a video mode; after it has succeeded,
 * render_frame_rgb draws, presents and reads back one frame per call, and needs the same depth.
 * The pack buffers, the frame and the video memory are shared by all calls, so one process runs
 * one show at a time.
 */
#include "tools/common/headless_show.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <lzo/lzo1x.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "platform/headless.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "tools/common/screen_rgb.h"
#include "video/mode_select.h"
#include "video/present.h"

namespace {

std::uint8_t pack_bytes[pack_file_size];
std::uint8_t unpacked[pack_unpacked_size];

// Fills `bytes` from the pack, to its end or the block's: a pipe may deliver
// it in pieces. Only a regular file or a pipe is read; opened without
// waiting, a FIFO or a device can neither stop the tool for ever nor
// stand for a pack.
bool read_pack_bytes(const std::string& name, std::size_t* length, std::string* error)
{
    const int file = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        *error = "cannot open the pack " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    struct statfs fs;
    const bool known = fstat(file, &st) == 0;
    // A named FIFO passes S_ISFIFO as well. Only an anonymous pipe, such as a shell's <(...)
    // makes, lies on pipefs, so the file system's type tells the two apart.
    const bool pipe = known && S_ISFIFO(st.st_mode) && fstatfs(file, &fs) == 0 && fs.f_type == PIPEFS_MAGIC;
    if (!known || !(S_ISREG(st.st_mode) || pipe)) {
        close(file);
        *error = "the pack " + name +
                 (known && S_ISDIR(st.st_mode) ? " is a directory" : " is neither a regular file nor a pipe");
        return false;
    }
    // From here on waiting is wanted: with O_NONBLOCK still set, a pipe whose writer is slow would
    // fail with EAGAIN.
    fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    std::size_t got = 0;
    while (got < sizeof pack_bytes) {
        const ssize_t n = read(file, pack_bytes + got, sizeof pack_bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = "cannot read the pack " + name + ": " + std::strerror(errno);
            close(file);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(file);
    *length = got;
    return true;
}

}  // namespace

bool read_pack(const char* path, std::string* error)
{
    const std::string name = path;
    std::size_t got = 0;
    if (!read_pack_bytes(name, &got, error)) return false;
    // Tested before the zero fill, after which an empty file could only be reported as one that
    // does not unpack.
    if (got == 0) {
        *error = "the pack " + name + " is empty";
        return false;
    }
    // What the file does not fill stays zero, as for the program's loader.
    std::memset(pack_bytes + got, 0, sizeof pack_bytes - got);
    if (lzo_init() != LZO_E_OK) {
        *error = "the LZO library cannot start";
        return false;
    }
    // Goes in as the room in unpacked and comes back as the bytes produced. A stream that unpacks
    // without error but to another size is refused too.
    lzo_uint length = sizeof unpacked;
    const int result = lzo1x_decompress_safe(pack_bytes, sizeof pack_bytes, unpacked, &length, nullptr);
    if (result != LZO_E_OK || length != sizeof unpacked) {
        *error = "the pack " + name + " is not an asset pack: it does not unpack to the show's chunks";
        return false;
    }
    // pack_area is written only once the whole pack has unpacked, so a bad pack leaves it as it
    // was.
    std::memcpy(pack_area, unpacked, sizeof pack_area);
    return true;
}

int find_mode_of_depth(int depth)
{
    // The lowest matching mode number wins.
    for (int m = 0; m <= 0x3000; ++m) {
        const ModeInfo info = query_mode_info(m);
        if (info.supported && info.width == 320 && info.height == 200 && info.bits_per_pixel == depth)
            return m;
    }
    return -1;
}

bool start_headless_show(const char* pack_path, int depth, std::string* error)
{
    platform_select_headless();
    if (!read_pack(pack_path, error)) return false;
    build_lookup_tables();
    decode_assets();
    const int mode = find_mode_of_depth(depth);
    if (mode < 0) {
        *error = "the stand-in card offers no 320x200 mode of " + std::to_string(depth) + " bits per pixel";
        return false;
    }
    set_video_mode(mode);
    // Checked once here, so that render_frame_rgb can present and read back without a check of its
    // own.
    const int needed = depth == 32 ? picture_bytes : rgb_frame_bytes;
    if (video_memory_size() < needed) {
        *error = "the stand-in card's video memory is too small";
        return false;
    }
    return true;
}

void render_frame_rgb(std::int32_t t, int depth, std::uint8_t* rgb)
{
    // Each step reads what the one before left: the scene in frame, then the picture in video
    // memory. rgb needs room for rgb_frame_bytes.
    render_scenes(t);
    present_frame(frame, depth);
    screen_to_rgb(video_memory(), depth, rgb);
}
