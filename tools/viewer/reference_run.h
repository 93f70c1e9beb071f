// The reference run: the show played on the frame clock of the store's N
// frames a second from frame 0 to the end, exactly as brondavo-capture plays
// it, filling the store's snapshots and tape as it goes. It knows nothing of
// processes: natively it runs in a child process, in the browser in a worker.
#pragma once

#include <cstdint>

#include "tools/viewer/show_store.h"

// The sample frame at which frame k's sound starts: frame k covers
// tape_sample(k) .. tape_sample(k + 1), the fraction carried on.
std::int64_t tape_sample(std::int64_t k, int frames_per_second);

// From `state_before_first_frame` (a carried-state record), with the images
// and tables already decoded, draws every frame at its T, keeping a snapshot
// before each spacing-th frame and mixing each frame's sound with the module
// at `module_path` after its scene (which may set music_volume). Publishes
// progress per frame; on a fault the store says why. True when complete.
bool run_reference(ShowStore store, const std::uint8_t* state_before_first_frame, const char* module_path);
