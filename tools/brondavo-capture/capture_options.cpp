/*
 * Turns the capture's command line into one filled CaptureOptions, or ends in a usage error.
 * Parsing starts from the struct's defaults, takes one option at a time from next_option and
 * stores each value once it is checked, so an option given twice keeps its last value. The default
 * frames directory is worked out only after the loop, because it depends on the final output name.
 * The usage text goes along in capture_usage to the helpers that read and check the values.
 */
#include "tools/brondavo-capture/capture_options.h"

#include <cstdint>

namespace {

// The defaults and ranges quoted here are written by hand: they repeat the initial values in
// CaptureOptions and the limits passed in parse_capture_options, so a change to one needs the same
// change here.
const char usage_text[] =
    "usage: brondavo-capture [--out FILE] [--fps N] [--from M] [--to M]\n"
    "                        [--size WxH] [--preset P] [--crf N] [--pack FILE]\n"
    "                        [--module FILE] [--depth 32|24] [--no-ffmpeg]\n"
    "                        [--frames DIR]\n"
    "Records the show, picture and music, as a video file.\n"
    "  --out FILE     the video (default brondavo.mp4): H.264 and AAC in MP4 by\n"
    "                 ffmpeg; a FIFO or - (standard output) gets a fragmented MP4\n"
    "  --fps N        frames a second, 1..240 (default 60)\n"
    "  --from M       start at the moment M (default 0; the frames before are\n"
    "                 still drawn): seconds (76.5), minutes and seconds (1:16.5)\n"
    "                 or a time T (655T)\n"
    "  --to M         end before M (default the show's end, about 138.1 s)\n"
    "  --size WxH     picture size, even numbers (default 1600x1200: each pixel an\n"
    "                 exact 5x6 block, the 4:3 shape of the monitors of the time)\n"
    "  --preset P     x264's speed preset (default superfast; veryfast takes about\n"
    "                 twice as long for half the size, ultrafast is faster still)\n"
    "  --crf N        x264's constant quality, 0 (lossless) to 51 (default 18)\n"
    "  --pack FILE    asset pack (default brondavo.dat, found as the show finds it)\n"
    "  --module FILE  music module (default brondavo.xm, found the same way)\n"
    "  --depth D      present in 32 (default) or 24 bits per pixel\n"
    "  --no-ffmpeg    write PNG frames and a WAV file instead, and print the\n"
    "                 command joining them (also when ffmpeg is not installed\n"
    "                 and no --out is given)\n"
    "  --frames DIR   where those go (default the output's name without .mp4,\n"
    "                 plus -frames)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Files are replaced only when complete; links are written through;\n"
    "FIFOs and - (standard output) are streamed to.\n";

// Runs from fastest to slowest; the error message for --preset names the first and last entries as
// its range.
const char* const presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                               "medium",    "slow",      "slower",   "veryslow"};

}  // namespace

// External linkage comes from the extern declaration in the header; a namespace-scope const
// without it would be local to this file.
const ToolUsage capture_usage{"brondavo-capture", usage_text};

CaptureOptions parse_capture_options(int argc, char** argv)
{
    const ToolUsage& usage = capture_usage;
    // Each enumerator is the code its row in options returns and the case label that handles it.
    // They count up from 0, so none collides with the -1 that ends the loop.
    enum { out, fps, from, to, size, preset, crf, pack, module, depth, no_ffmpeg, frames };
    const option options[] = {{"out", required_argument, nullptr, out},
                              {"fps", required_argument, nullptr, fps},
                              {"from", required_argument, nullptr, from},
                              {"to", required_argument, nullptr, to},
                              {"size", required_argument, nullptr, size},
                              {"preset", required_argument, nullptr, preset},
                              {"crf", required_argument, nullptr, crf},
                              {"pack", required_argument, nullptr, pack},
                              {"module", required_argument, nullptr, module},
                              {"depth", required_argument, nullptr, depth},
                              {"no-ffmpeg", no_argument, nullptr, no_ffmpeg},
                              {"frames", required_argument, nullptr, frames},
                              {nullptr, 0, nullptr, 0}};
    CaptureOptions o;
    for (int code; (code = next_option(usage, argc, argv, options)) != -1;) {
        switch (code) {
            case out:
                o.out = optarg;
                // Keeps a default name apart from the same name typed by the user, which the value
                // of out alone cannot show.
                o.out_given = true;
                break;
            case fps:
                o.fps =
                    static_cast<int>(integer_value(usage, "--fps", 1, 240, "a whole number from 1 to 240"));
                break;
            case from:
                o.from = show_moment_value(usage, "--from");
                break;
            case to:
                o.to = show_moment_value(usage, "--to");
                break;
            case size: {
                // Splits at the first x: 640x480 gives w = 640 and h = 480. The npos test comes
                // first, so neither substr runs without a separator. Both sides must be even
                // because the video is encoded as yuv420p, which stores colour for blocks of 2x2
                // pixels; 1600x1201 is therefore refused.
                const std::string s = optarg;
                const std::size_t x = s.find('x');
                std::int64_t w = 0, h = 0;
                if (x == std::string::npos || !parse_integer(s.substr(0, x), 320, 3840, &w) ||
                    !parse_integer(s.substr(x + 1), 200, 2880, &h) || w % 2 || h % 2)
                    usage_error(
                        usage,
                        "--size must be WxH with even W from 320 to 3840 and H from 200 to 2880, not " + s);
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
                break;
            }
            case preset: {
                bool known = false;
                // The comparison also stores the value: assign copies optarg into o.preset and
                // returns it to be compared with p. The first pass always does this, and once a
                // name has matched, the short circuit skips further copies.
                for (const char* p : presets) known = known || o.preset.assign(optarg) == p;
                if (!known)
                    usage_error(usage,
                                "--preset must be one of x264's presets (ultrafast .. veryslow), not " +
                                    std::string(optarg));
                break;
            }
            case crf:
                o.crf = static_cast<int>(integer_value(usage, "--crf", 0, 51, "a whole number from 0 to 51"));
                break;
            case pack:
                // Kept as a pointer into the argument list, not a copy, so argv must outlive the
                // options.
                o.pack = optarg;
                break;
            case module:
                o.module = optarg;
                break;
            case depth:
                o.depth = depth_value(usage);
                break;
            case no_ffmpeg:
                o.no_ffmpeg = true;
                break;
            case frames:
                o.frames_dir = optarg;
                break;
        }
    }
    // Runs after the loop so that --out counts wherever it stands on the line. An empty --frames
    // value gets the default too.
    if (o.frames_dir.empty()) {
        // Standard output has no name to go beside.
        std::string stem = o.out == "-" ? "brondavo" : o.out;
        // show.mp4 becomes show-frames. The size must exceed 4, so a file named just .mp4 keeps
        // its name and gives .mp4-frames rather than a bare suffix. The comparison is
        // case-sensitive: show.MP4 gives show.MP4-frames.
        if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".mp4") == 0) stem.resize(stem.size() - 4);
        o.frames_dir = stem + "-frames";
    }
    return o;
}
