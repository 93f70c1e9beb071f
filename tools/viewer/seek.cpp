/*
 * Rebuilds the state before a frame by restoring the nearest usable snapshot and redrawing from
 * there.
 */
#include "tools/viewer/seek.h"

#include "scenes/schedule.h"
#include "tools/common/show_times.h"
#include "tools/viewer/carried_state.h"

bool seek_before_frame(ShowStore store, const std::uint8_t* state_before_first_frame, int frames_per_second,
                       std::int64_t k)
{
    // k may equal the frame count: that is the state after the last frame.
    if (k < 0 || k > clock_frame_count(frames_per_second)) return false;
    const std::int64_t spacing = snapshot_spacing(frames_per_second);
    std::int64_t snapshot = k / spacing;
    const std::int64_t ready = store_snapshots_ready(store);
    // At 60 frames a second, frame 500 wants snapshot 4 and redraws 480 to 499. With three
    // snapshots ready it uses snapshot 2 and redraws from 240; with none ready, from 0.
    if (snapshot >= ready) snapshot = ready - 1;
    if (snapshot < 0) {
        restore_carried_state(state_before_first_frame);
        snapshot = 0;
    } else {
        store_restore_snapshot(store, snapshot);
    }
    for (std::int64_t j = snapshot * spacing; j < k; ++j) render_scenes(frame_time(j, frames_per_second));
    return true;
}
