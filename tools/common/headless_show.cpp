#include "tools/common/headless_show.h"

#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <sys/stat.h>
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

}  // namespace

bool read_pack(const char* path, std::string* error)
{
    const std::string name = path;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        *error = "cannot open the pack " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(file, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(file);
        *error = "the pack " + name + " is a directory";
        return false;
    }
    // One read, as the loader reads; what it does not fill stays zero.
    const ssize_t got = read(file, pack_bytes, sizeof pack_bytes);
    const int read_errno = errno;
    close(file);
    if (got < 0) {
        *error = "cannot read the pack " + name + ": " + std::strerror(read_errno);
        return false;
    }
    if (got == 0) {
        *error = "the pack " + name + " is empty";
        return false;
    }
    std::memset(pack_bytes + got, 0, sizeof pack_bytes - static_cast<std::size_t>(got));
    if (lzo_init() != LZO_E_OK) {
        *error = "the LZO library cannot start";
        return false;
    }
    lzo_uint length = sizeof unpacked;
    const int result = lzo1x_decompress_safe(pack_bytes, sizeof pack_bytes, unpacked, &length, nullptr);
    if (result != LZO_E_OK || length != sizeof unpacked) {
        *error = "the pack " + name + " is not an asset pack: it does not unpack to the show's chunks";
        return false;
    }
    std::memcpy(pack_area, unpacked, sizeof pack_area);
    return true;
}

int find_mode_of_depth(int depth)
{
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
    const int needed = depth == 32 ? picture_bytes : rgb_frame_bytes;
    if (video_memory_size() < needed) {
        *error = "the stand-in card's video memory is too small";
        return false;
    }
    return true;
}

void render_frame_rgb(std::int32_t t, int depth, std::uint8_t* rgb)
{
    render_scenes(t);
    present_frame(frame, depth);
    screen_to_rgb(video_memory(), depth, rgb);
}
