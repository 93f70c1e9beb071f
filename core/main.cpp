// Entry point: start-up in its fixed order, the show, shut-down.
// The program ignores its arguments and nothing is configurable; only the
// stand-in PC answers --help and --version before the program starts.
#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "core/demo_clock.h"
#include "core/program_flow.h"
#include "music/music.h"
#include "platform/command_line.h"
#include "scenes/frame.h"
#include "video/mode_select.h"
#include "video/present.h"

int main(int argc, char** argv)
{
    host_command_line(argc, argv);
    load_asset_pack();
    build_lookup_tables();
    decode_assets();
    music_start();
    const ModeChoice mode = select_video_mode();
    set_video_mode(mode.mode_number);
    present_frame(frame, mode.bits_per_pixel);
    restore_text_mode();
    set_video_mode(mode.mode_number);
    DemoClock clock{};
    clock = clock_start(clock, demo_clock_period);
    music_play();

    clock = run_show(clock, mode.bits_per_pixel);

    music_stop();
    report_fps(clock);
    restore_text_mode();
    return 0;  // the normal exit flushes the frame-rate line onto the text screen
}
