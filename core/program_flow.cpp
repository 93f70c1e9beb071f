/*
 * Runs the show frame by frame: the clock's tick picks the picture, which is drawn and presented
 * before the clock and keyboard are read for the next pass.
 */
#include "core/program_flow.h"

#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "video/keyboard_services.h"
#include "video/present.h"

DemoClock run_show(DemoClock clock, int bits_per_pixel)
{
    std::int32_t last_key = 0;
    for (;;) {
        if (last_key == escape_key) break;
        if (clock.now >= show_end) break;  // the pass that finds the end draws nothing
        render_scenes(clock.now);
        present_frame(frame, bits_per_pixel);
        clock = clock_update(clock);
        last_key = key_status();
        // Stays 0 without a key; Escape read here ends the loop before another frame is drawn.
        if (last_key != 0) last_key = key_read();
    }
    return clock;
}
