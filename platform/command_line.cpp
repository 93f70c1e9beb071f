/*
 * Turns the command line into the show's options and starts the platform with them.
 * host_command_line first looks for the reference run, which leaves the process at once; otherwise
 * read_show_options walks the arguments through the shared option parser, overwriting a copy of
 * the defaults, and read_size and read_pace handle the two values that come in several forms. The
 * result is stored before the clock and the platform start, so bad arguments end the process
 * before either is touched.
 */
#include "platform/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/data_path.h"
#include "platform/options.h"
#include "platform/pc/console_mirror.h"
#include "platform/pc/lifecycle.h"
#include "platform/pc/show_clock.h"
#include "platform/show_machine.h"
#include "platform/show_options.h"

namespace {

// A printf format, not plain text: the single %s receives the data search path, so a literal
// percent sign added here must be written %%.
constexpr const char* help_text =
    "usage: brondavo [OPTION]...\n"
    "\n"
    "A self-running 1990s PC demo: about 138 seconds of software-rendered effects\n"
    "with its own music. It asks which video mode to use (320x200 at 32 bits per\n"
    "pixel, \"fast\", or 24 bits, \"slow\"), plays the show and prints its frame rate.\n"
    "\n"
    "options:\n"
    "  --fullscreen         start fullscreen\n"
    "  --window             start in a window (the default)\n"
    "  --size WxH, --size Nx  the window's size in pixels, or N times 320x240\n"
    "  --display N          open on display N, counted from 0\n"
    "  --mode fast|slow     answer the prompt: the 32-bit (fast) or 24-bit (slow) mode\n"
    "  --loop               after the show, play it again (Escape still ends it)\n"
    "  --pace free|display|N  free: as many frames as the machine draws (the\n"
    "                       default); display: one frame per refresh; N: N frames\n"
    "                       a second, as a machine of its day presenting N\n"
    "  --help, --version    this text; the version\n"
    "\n"
    "keys (during the show; in text mode every key answers the prompt):\n"
    "  y, n               accept or refuse the offered video mode\n"
    "  Escape             end the show\n"
    "  Space              pause or resume\n"
    "  . and ,            one frame forward or back (pausing)\n"
    "  Left, Right        5 seconds back or on\n"
    "  Page Up, Page Down the previous or the next scene\n"
    "  Home               the show from its start\n"
    "  [ and ]            slower (1/2, 1/4, 1/8) or faster; Backspace: normal speed\n"
    "  o                  the on-screen display kept on, or shown for a moment\n"
    "  mouse              a click or a drag on the timeline seeks\n"
    "  Alt+Enter, F11     window or fullscreen\n"
    "  F12                save what the screen shows as a PNG picture\n"
    "\n"
    "files: brondavo.dat (the pictures) and brondavo.xm (the music), from the\n"
    "current directory, else the first of these directories that holds them:\n"
    "  %s\n"
    "($BRONDAVO_DATA_DIR, $XDG_DATA_HOME/brondavo, brondavo/ in each of\n"
    "$XDG_DATA_DIRS, the installed data directory)\n";

// The error messages below repeat these limits as literal text, so a changed limit needs those
// strings changed too.
constexpr int max_window_side = 16384;
constexpr int max_scale = 16;
constexpr int max_display = 63;
constexpr int max_pace_frames_per_second = 1000;

// Each code is what getopt_long hands back for its option, as the table's flag pointers are null.
// Counting from 1 keeps them clear of 0, which getopt_long returns for options that set a flag.
enum Code { fullscreen_code = 1, window_code, size_code, display_code, mode_code, loop_code, pace_code };
const option show_option_table[] = {
    {"fullscreen", no_argument, nullptr, fullscreen_code},
    {"window", no_argument, nullptr, window_code},
    {"size", required_argument, nullptr, size_code},
    {"display", required_argument, nullptr, display_code},
    {"mode", required_argument, nullptr, mode_code},
    {"loop", no_argument, nullptr, loop_code},
    {"pace", required_argument, nullptr, pace_code},
    {nullptr, 0, nullptr, 0},
};

// --size WxH or Nx.
void read_size(const ToolUsage& usage, WindowOptions* window)
{
    const std::string text = optarg;
    const std::size_t x = text.find_first_of("xX");
    std::int64_t a = 0, b = 0;
    // A scale has its x as the last character: 2x gives a = 2 and clears the pixel size, while
    // 640x480 has text after the x and goes on to the check below.
    if (x != std::string::npos && x + 1 == text.size() &&
        parse_integer(text.substr(0, x), 1, max_scale, &a)) {
        window->scale = static_cast<int>(a);
        window->width = window->height = 0;
        return;
    }
    // The missing x is tested first, because x + 1 would wrap round to 0 for npos. A scale out of
    // range also ends up here: 17x fails as a width, since 17 is below 320, and gets the same
    // message.
    if (x == std::string::npos || !parse_integer(text.substr(0, x), 320, max_window_side, &a) ||
        !parse_integer(text.substr(x + 1), 240, max_window_side, &b))
        usage_error(
            usage, "--size must be WxH (from 320x240 to 16384x16384) or a scale from 1x to 16x, not " + text);
    window->width = static_cast<int>(a);
    window->height = static_cast<int>(b);
    // Clearing the scale lets a later --size 800x600 replace an earlier --size 2x, just as the
    // branch above clears width and height.
    window->scale = 0;
}

void read_pace(const ToolUsage& usage, ShowOptions* options)
{
    const std::string text = optarg;
    std::int64_t n = 0;
    if (text == "free") {
        options->pace = Pace::free;
    } else if (text == "display") {
        options->pace = Pace::display;
    } else if (parse_integer(text, 1, max_pace_frames_per_second, &n)) {
        // The rate is stored for this pace alone; a later --pace free changes only the kind and
        // leaves the number behind.
        options->pace = Pace::frames;
        options->pace_frames_per_second = static_cast<int>(n);
    } else {
        usage_error(usage, "--pace must be free, display or frames a second from 1 to 1000, not " + text);
    }
}

ShowOptions read_show_options(int argc, char** argv)
{
    static char help[6 * 4096];  // the text and the search path
    // snprintf cuts the text at the buffer's end, so an overlong search path shortens the help
    // instead of writing past it.
    std::snprintf(help, sizeof help, help_text, data_search_path());
    const ToolUsage usage{"brondavo", help};
    // Options are applied in the order given, so the last of a conflicting pair wins: --fullscreen
    // --window opens a window.
    ShowOptions options = default_show_options;
    optind = 0;  // from argv's start, whatever was read before
    for (int code; (code = next_option(usage, argc, argv, show_option_table)) != -1;) {
        switch (code) {
            case fullscreen_code:
                options.window.fullscreen = true;
                break;
            case window_code:
                options.window.fullscreen = false;
                break;
            case size_code:
                read_size(usage, &options.window);
                break;
            case display_code:
                options.window.display = static_cast<int>(
                    integer_value(usage, "--display", 0, max_display, "a display from 0 to 63"));
                break;
            case mode_code:
                if (std::strcmp(optarg, "fast") == 0)
                    options.mode = ModeAnswer::fast;
                else if (std::strcmp(optarg, "slow") == 0)
                    options.mode = ModeAnswer::slow;
                else
                    usage_error(usage, std::string("--mode must be fast or slow, not ") + optarg);
                break;
            case loop_code:
                options.loop = true;
                break;
            case pace_code:
                read_pace(usage, &options);
                break;
            default:
                break;
        }
    }
    return options;
}

}  // namespace

void host_command_line(int argc, char** argv)
{
    // The show's reference run: the executable started again by itself.
    const ShowMachine* machine = show_machine();
    // Only the first argument selects this run, and argc is checked before argv[1] is read.
    // Without a machine the option goes on to the ordinary parser.
    if (argc > 1 && std::strcmp(argv[1], reference_run_option) == 0 && machine != nullptr)
        std::exit(machine->reference_run_main(argc, argv));
    set_show_options(read_show_options(argc, argv));
    show_clock_enable();
    // The PC's screen from the very start, so that any message of the
    // start-up (a pack that does not open) is on it; the typist reads the
    // prompt from the text screen even where no window shows it.
    platform_start();
    if (show_options().mode != ModeAnswer::none) mirror_console_on_screen();
}
