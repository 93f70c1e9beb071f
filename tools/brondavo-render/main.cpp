// brondavo-render: the show's frames without a window, byte for byte as the
// program presents them, for study, for the tests and for the README.
//
//   brondavo-render [--pack FILE] [--depth 32|24] (--times FILE | --fps N [--from T] [--to T])
//                   [--raw FILE] [--png DIR] [--sheet FILE]
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/brondavo-render/contact_sheet.h"
#include "tools/brondavo-render/headless_show.h"
#include "tools/brondavo-render/png_file.h"
#include "tools/brondavo-render/show_times.h"
#include "tools/brondavo-render/tool_options.h"

namespace {

const char usage_text[] =
    "usage: brondavo-render [--pack FILE] [--depth 32|24] (--times FILE | --fps N [--from T] [--to T])\n"
    "                       [--raw FILE] [--png DIR] [--sheet FILE]\n"
    "  --pack FILE   asset pack (default brondavo.dat in the current directory)\n"
    "  --depth D     present in 32 (default) or 24 bits per pixel\n"
    "  --times FILE  one decimal T per line, ascending, 0 <= T < 906094\n"
    "  --fps N       the frames of a clock presenting N frames a second (1..10000),\n"
    "                first frame at T = 655; --from/--to keep those with from <= T < to\n"
    "                (earlier frames are still drawn, so each picture is the show's own)\n"
    "  --raw FILE    append each frame as 320x200 R,G,B bytes (192000 a frame); - is stdout\n"
    "  --png DIR     write DIR/frame_000000.png, frame_000001.png, ...\n"
    "  --sheet FILE  one PNG contact sheet of the frames (of more than 20, 20 evenly spaced)\n";

constexpr ToolUsage usage{"brondavo-render", usage_text};

// The raw file being written, removed when the run fails.
std::string raw_partial;

[[noreturn]] void fail(const std::string& message)
{
    if (!raw_partial.empty()) std::remove(raw_partial.c_str());
    std::fprintf(stderr, "brondavo-render: %s\n", message.c_str());
    std::exit(1);
}

struct Options {
    const char* pack = nullptr;
    int depth = 32;
    const char* times = nullptr;
    int fps = 0;
    std::int32_t from = 0;
    std::int32_t to = show_end;
    bool from_given = false;
    bool to_given = false;
    const char* raw = nullptr;
    const char* png = nullptr;
    const char* sheet = nullptr;
};

Options parse_options(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        show_usage_if_asked(usage, name);
        const bool known = name == "--pack" || name == "--depth" || name == "--times" || name == "--fps" ||
                           name == "--from" || name == "--to" || name == "--raw" || name == "--png" ||
                           name == "--sheet";
        if (!known) bad_arguments(usage, "unknown argument " + name);
        const char* value = option_value(usage, argc, argv, &i);
        std::int64_t number = 0;
        if (name == "--pack") {
            o.pack = value;
        } else if (name == "--depth") {
            o.depth = depth_value(usage, value);
        } else if (name == "--times") {
            o.times = value;
        } else if (name == "--fps") {
            if (!parse_integer(value, 1, max_frames_per_second, &number))
                bad_arguments(usage,
                              "--fps must be a whole number from 1 to 10000, not " + std::string(value));
            o.fps = static_cast<int>(number);
        } else if (name == "--from" || name == "--to") {
            if (!parse_integer(value, 0, show_end, &number))
                bad_arguments(usage, name + " must be a time from 0 to 906094, not " + std::string(value));
            (name == "--from" ? o.from : o.to) = static_cast<std::int32_t>(number);
            (name == "--from" ? o.from_given : o.to_given) = true;
        } else if (name == "--raw") {
            o.raw = value;
        } else if (name == "--png") {
            o.png = value;
        } else {
            o.sheet = value;
        }
    }
    if (o.times && o.fps) bad_arguments(usage, "give either --times or --fps, not both");
    if (!o.times && !o.fps) bad_arguments(usage, "give --times FILE or --fps N");
    if (o.times && (o.from_given || o.to_given)) bad_arguments(usage, "--from and --to go with --fps only");
    if (o.from >= o.to) bad_arguments(usage, "--from must be below --to");
    if (o.raw && std::string(o.raw) == "-" && isatty(1))
        bad_arguments(usage, "--raw - would pour frames onto the terminal");
    return o;
}

// Output files appear under their names only when complete.
struct RawOutput {
    std::FILE* file = nullptr;
    std::string path;
    std::string partial;
    bool to_stdout = false;
};

RawOutput open_raw(const char* path)
{
    RawOutput raw;
    raw.path = path;
    if (raw.path == "-") {
        raw.file = stdout;
        raw.to_stdout = true;
        return raw;
    }
    raw.partial = raw.path + ".part";
    raw.file = std::fopen(raw.partial.c_str(), "wb");
    if (!raw.file) fail("cannot write " + raw.partial + ": " + std::strerror(errno));
    raw_partial = raw.partial;
    return raw;
}

void raw_write(RawOutput* raw, const std::uint8_t* rgb)
{
    if (std::fwrite(rgb, 1, rgb_frame_bytes, raw->file) == rgb_frame_bytes) return;
    const std::string reason = std::strerror(errno);
    if (!raw->to_stdout) std::fclose(raw->file);
    fail("cannot write " + raw->path + ": " + reason);
}

void raw_close(RawOutput* raw)
{
    if (raw->to_stdout) {
        if (std::fflush(stdout) != 0) fail("cannot write to standard output");
        return;
    }
    const bool ok = std::fclose(raw->file) == 0;
    if (!ok || std::rename(raw->partial.c_str(), raw->path.c_str()) != 0) fail("cannot write " + raw->path);
    raw_partial.clear();
}

void make_directory(const char* path)
{
    if (mkdir(path, 0777) == 0) return;
    struct stat st;
    if (errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return;
    fail("cannot make the directory " + std::string(path) + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse_options(argc, argv);

    // The frames to draw: every one from the show's start (or the listed
    // ones), of which those from index `keep_first` on are written.
    std::vector<std::int32_t> listed;
    std::int64_t keep_first = 0, frame_count = 0;
    if (o.times) {
        std::string error;
        if (!read_times_file(o.times, &listed, &error)) bad_arguments(usage, error);
        frame_count = static_cast<std::int64_t>(listed.size());
    } else {
        const FrameRange range = frame_range(o.fps, o.from, o.to);
        if (range.first == range.end)
            bad_arguments(usage, "no frame of a " + std::to_string(o.fps) + " fps clock has " +
                                     std::to_string(o.from) + " <= T < " + std::to_string(o.to));
        keep_first = range.first;
        frame_count = range.end;
    }
    const std::int64_t kept = frame_count - keep_first;

    std::string error;
    if (!start_headless_show(o.pack, o.depth, &error)) fail(error);

    RawOutput raw;
    if (o.raw) raw = open_raw(o.raw);
    if (o.png) make_directory(o.png);
    ContactSheet sheet;
    if (o.sheet)
        sheet = make_contact_sheet(static_cast<int>(kept < sheet_max_frames ? kept : sheet_max_frames));

    static std::uint8_t rgb[rgb_frame_bytes];
    for (std::int64_t k = 0; k < frame_count; ++k) {
        const std::int32_t t = o.times ? listed[static_cast<std::size_t>(k)] : frame_time(k, o.fps);
        render_frame_rgb(t, o.depth, rgb);
        if (k < keep_first) continue;
        const std::int64_t index = k - keep_first;
        if (o.raw) raw_write(&raw, rgb);
        if (o.png) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(index));
            const std::string path = std::string(o.png) + name;
            if (!write_png(path, rgb, screen_width, screen_height)) fail("cannot write " + path);
        }
        if (o.sheet) {
            const int slot = sheet_slot(index, kept);
            if (slot >= 0) sheet_place(&sheet, slot, rgb, t);
        }
    }
    if (o.raw) raw_close(&raw);
    if (o.sheet && !write_png(o.sheet, sheet.rgb.data(), sheet.width, sheet.height, 9))
        fail("cannot write " + std::string(o.sheet));
    return 0;
}
