/*
 * Plays the whole show once without presenting it, writing snapshots and sound into the store. For
 * each frame it first snapshots the state if one is due, then draws, mixes and publishes, so a
 * reader never sees a count ahead of its data.
 */
#include "tools/viewer/reference_run.h"

#include <string>

#include "music/music_offline.h"
#include "scenes/schedule.h"
#include "tools/common/show_times.h"
#include "tools/viewer/carried_state.h"

// Rounds down from the start of the show, so no error builds up. At 144 frames a second a frame is
// 306.25 sample frames long: frames 0 to 2 get 306, and frame 3, from 918 to 1225, gets 307.
std::int64_t tape_sample(std::int64_t k, int frames_per_second)
{
    return k * tape_frequency / frames_per_second;
}

bool run_reference(ShowStore store, const std::uint8_t* state_before_first_frame, const char* module_path)
{
    const StoreHeader& h = store_header(store);
    const int fps = static_cast<int>(h.frames_per_second);
    if (!music_offline_open(module_path, tape_frequency)) {
        store_fail(store, (std::string("cannot play ") + module_path).c_str());
        return false;
    }
    restore_carried_state(state_before_first_frame);
    std::int16_t* tape = store_tape(store);
    for (std::int64_t k = 0; k < h.frame_count; ++k) {
        // Taken before the draw, so snapshot 0 is the state before frame 0. With a spacing of 120,
        // frame 240 gives snapshot 2.
        if (k % h.snapshot_spacing == 0) store_put_snapshot(store, k / h.snapshot_spacing);
        render_scenes(frame_time(k, fps));
        const std::int64_t from = tape_sample(k, fps), to = tape_sample(k + 1, fps);
        // Two 16-bit values make a sample frame, hence the doubled index. The last frame ends
        // exactly at tape_capacity, which layout computes by the same formula.
        music_offline_render(tape + from * 2, static_cast<int>(to - from));
        store_publish_progress(store, k + 1, to);
    }
    music_offline_close();
    store_finish(store);
    return true;
}
