// brondavo-render: the show's frames without a window, byte for byte as the
// program presents them, for study, for the tests and for the README.
//
//   brondavo-render [--pack FILE] [--depth 32|24] (--times FILE | --fps N [--from M] [--to M])
//                   [--raw FILE] [--png DIR] [--sheet FILE]
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/cleanup.h"
#include "tools/common/contact_sheet.h"
#include "tools/common/data_files.h"
#include "tools/common/headless_show.h"
#include "tools/common/options.h"
#include "tools/common/output_file.h"
#include "tools/common/png_file.h"
#include "tools/common/show_moment.h"
#include "tools/common/show_times.h"

namespace {

// The numbers in this text are typed by hand: 10000 repeats max_frames_per_second, 192000 repeats
// rgb_frame_bytes and 655 is frame_time(0, N). A change to those constants has to be carried over
// here.
const char usage_text[] =
    "usage: brondavo-render [--pack FILE] [--depth 32|24]\n"
    "                       (--times FILE | --fps N [--from M] [--to M])\n"
    "                       [--raw FILE] [--png DIR] [--sheet FILE]\n"
    "Draws the show's frames without a window, exactly as the program presents them.\n"
    "  --pack FILE   asset pack (default brondavo.dat, found as the show finds it)\n"
    "  --depth D     present in 32 (default) or 24 bits per pixel\n"
    "  --times FILE  one decimal T per line, ascending, 0 <= T < 906094\n"
    "  --fps N       the frames of a clock showing N frames a second (1..10000),\n"
    "                the first at T = 655\n"
    "  --from M      keep the frames from the moment M on (earlier frames are still\n"
    "                drawn, so each picture is the show's own); M is seconds (76.5),\n"
    "                minutes and seconds (1:16.5) or a time T (655T)\n"
    "  --to M        keep the frames before M (default the show's end, 906094T)\n"
    "  --raw FILE    every frame as 320x200 R,G,B bytes (192000 a frame)\n"
    "  --png DIR     DIR/frame_000000.png, ... in a new or empty directory\n"
    "  --sheet FILE  a PNG contact sheet of the frames (of more than 20, 20 of them)\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "Files are replaced only when complete; links are written through;\n"
    "FIFOs and - (standard output) are streamed to.\n";

constexpr ToolUsage usage{"brondavo-render", usage_text};

[[noreturn]] void fail(const std::string& message)
{
    fail_cleanly(usage.tool, message);
}

// The parsed command line. The strings point at the option arguments and are not owned; null means
// the option was not given, and so does an fps of 0, since the accepted range starts at 1.
struct Options {
    const char* pack = nullptr;
    int depth = 32;
    const char* times = nullptr;
    int fps = 0;
    ShowMoment from;
    ShowMoment to = show_end_moment();
    // Kept apart from the moments because from and to hold usable defaults, which could not be
    // told from the same value typed by the user.
    bool from_given = false;
    bool to_given = false;
    const char* raw = nullptr;
    const char* png = nullptr;
    const char* sheet = nullptr;
};

Options parse_options(int argc, char** argv)
{
    // The enumerators are the codes the options array hands back. They count up from 0, so none
    // collides with the -1 that ends the loop.
    enum { pack, depth, times, fps, from, to, raw, png, sheet };
    const option options[] = {
        {"pack", required_argument, nullptr, pack},   {"depth", required_argument, nullptr, depth},
        {"times", required_argument, nullptr, times}, {"fps", required_argument, nullptr, fps},
        {"from", required_argument, nullptr, from},   {"to", required_argument, nullptr, to},
        {"raw", required_argument, nullptr, raw},     {"png", required_argument, nullptr, png},
        {"sheet", required_argument, nullptr, sheet}, {nullptr, 0, nullptr, 0}};
    Options o;
    for (int code; (code = next_option(usage, argc, argv, options)) != -1;) {
        switch (code) {
            case pack:
                o.pack = optarg;
                break;
            case depth:
                o.depth = depth_value(usage);
                break;
            case times:
                o.times = optarg;
                break;
            case fps:
                o.fps = static_cast<int>(integer_value(usage, "--fps", 1, max_frames_per_second,
                                                       "a whole number from 1 to 10000"));
                break;
            case from:
                o.from = show_moment_value(usage, "--from");
                o.from_given = true;
                break;
            case to:
                o.to = show_moment_value(usage, "--to");
                o.to_given = true;
                break;
            case raw:
                // Only the three outputs refuse a repeat, as a second name would silently drop the
                // first file; for the other options the last value wins.
                if (o.raw) usage_error(usage, "--raw given twice");
                o.raw = optarg;
                break;
            case png:
                if (o.png) usage_error(usage, "--png given twice");
                o.png = optarg;
                break;
            case sheet:
                if (o.sheet) usage_error(usage, "--sheet given twice");
                o.sheet = optarg;
                break;
        }
    }
    if (o.times && o.fps) usage_error(usage, "give either --times or --fps, not both");
    if (!o.times && !o.fps) usage_error(usage, "give --times FILE or --fps N");
    if (o.times && (o.from_given || o.to_given)) usage_error(usage, "--from and --to go with --fps only");
    return o;
}

}  // namespace

// Runs in a fixed order: settle which frames to draw, start the show, open the outputs, draw, then
// finish the outputs. Wrong options and an unusable pack therefore end the run before an output is
// touched.
int main(int argc, char** argv)
{
    const Options o = parse_options(argc, argv);

    // The frames to draw: every one from the show's start (or the listed
    // ones), of which those from index `keep_first` on are written.
    std::vector<std::int32_t> listed;
    // keep_first stays 0 for a times file, so every listed frame is written.
    std::int64_t keep_first = 0, frame_count = 0;
    if (o.times) {
        std::string error;
        if (!read_times_file(o.times, &listed, &error)) usage_error(usage, error);
        frame_count = static_cast<std::int64_t>(listed.size());
    } else {
        const FrameRange range = frames_between(usage, o.from, o.to, o.fps);
        keep_first = range.first;
        // Counted from the show's start, not from --from: a range of first 100 and end 150 draws
        // 150 frames and keeps 50.
        frame_count = range.end;
    }
    const std::int64_t kept = frame_count - keep_first;

    std::string error;
    const std::string pack_path = o.pack ? o.pack : find_data_file("brondavo.dat", &error);
    if (pack_path.empty()) fail(error);
    if (!start_headless_show(pack_path.c_str(), o.depth, &error)) fail(error);
    // After the stand-in's start, whose handlers only put a terminal back.
    cleanup_on_signals(true);

    // Every output is checked, and opened, before the first frame.
    Output raw, sheet_file;
    OutputDirectory png;
    // Taken from the path the pack was loaded from, so that each output below can be compared with
    // it and none replaces the program's own input.
    const FileIdentity pack = input_identity(pack_path.c_str());
    if (o.raw) {
        if (!open_output(&raw, o.raw, true, &error)) fail(error);
        refuse_same(usage, raw.identity, "--raw", pack, "--pack");
    }
    // Each output is compared with the pack and with the outputs opened before it, so every pair
    // is checked once.
    if (o.sheet) {
        if (!open_output(&sheet_file, o.sheet, true, &error)) fail(error);
        refuse_same(usage, sheet_file.identity, "--sheet", pack, "--pack");
        if (o.raw) refuse_same(usage, sheet_file.identity, "--sheet", raw.identity, "--raw");
    }
    if (o.png) {
        if (!open_output_directory(&png, o.png, &error)) fail(error);
        refuse_same(usage, png.identity, "--png", pack, "--pack");
        if (o.raw) refuse_same(usage, png.identity, "--png", raw.identity, "--raw");
        if (o.sheet) refuse_same(usage, png.identity, "--png", sheet_file.identity, "--sheet");
    }
    ContactSheet sheet;
    // The smaller of the two counts is chosen in 64 bits before the cast, so a long run cannot
    // overflow the int.
    if (o.sheet)
        sheet = make_contact_sheet(static_cast<int>(kept < sheet_max_frames ? kept : sheet_max_frames));

    // One buffer serves all frames and is overwritten by the next, so every output has to take its
    // copy within the same pass. Being static keeps its 192,000 bytes off the stack.
    static std::uint8_t rgb[rgb_frame_bytes];
    for (std::int64_t k = 0; k < frame_count; ++k) {
        // At 50 frames a second, frame 0 falls at T = 655 and frame 1 at (119,318 * 50 +
        // 1,193,180) / (182 * 50) = 786, rounded down.
        const std::int32_t t = o.times ? listed[static_cast<std::size_t>(k)] : frame_time(k, o.fps);
        render_frame_rgb(t, o.depth, rgb);
        // Has to follow the drawing: a skipped frame still leaves its mark on the pictures after
        // it.
        if (k < keep_first) continue;
        // Output numbering restarts at the first kept frame, so the PNG names begin at
        // frame_000000 whatever --from says.
        const std::int64_t index = k - keep_first;
        if (o.raw && std::fwrite(rgb, 1, rgb_frame_bytes, raw.file) != rgb_frame_bytes)
            fail("cannot write " + raw.name + ": " + std::strerror(errno));
        if (o.png) {
            // Room for the longest name: 6 characters of prefix, up to 19 digits, 4 of suffix and
            // the terminator make 30. Six digits is a minimum width, so index 1,000,000 simply
            // gets seven.
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(index));
            if (!write_new_png(output_directory_path(png, name), {rgb, screen_width, screen_height}))
                fail("cannot write " + png.name + "/" + name + ": " + png_failure());
        }
        if (o.sheet) {
            const int slot = sheet_slot(index, kept);
            // A negative slot means this frame has no place on the sheet.
            if (slot >= 0) sheet_place(&sheet, slot, rgb, t);
        }
    }
    // The sheet can be encoded only now, since its last picture may come from the last frame; the
    // stream itself has been open since before the first.
    if (o.sheet && !write_png_stream(sheet_file.file, {sheet.rgb.data(), sheet.width, sheet.height}, 9))
        fail("cannot write " + sheet_file.name + ": " + png_failure());
    // Outputs are finished only after every frame is drawn and the sheet is encoded, so an earlier
    // failure leaves none of them finished. The results are checked because buffered data can
    // still fail to reach the file here.
    if (o.raw && !finish_output(&raw, &error)) fail(error);
    if (o.sheet && !finish_output(&sheet_file, &error)) fail(error);
    if (o.png && !finish_output_directory(&png, &error)) fail(error);
    return 0;
}
