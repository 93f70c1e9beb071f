// Reaching any frame of the clock exactly: the program's state after frames
// 0..k-1 is the newest snapshot at or before frame k, with the frames from
// there to k-1 drawn again (not presented). Frames the reference run has not
// reached yet are caught up from the state before frame 0 or the last
// snapshot it published: slower, the same bytes.
#pragma once

#include <cstdint>

#include "tools/viewer/show_store.h"

// Puts the program's state at "after frames 0..k-1" of the N fps clock,
// from `store` (which may be {nullptr} or partly filled) or, before its
// first snapshot, from `state_before_first_frame`. False, and nothing
// changed, when k is outside 0..clock_frame_count(N).
bool seek_before_frame(ShowStore store, const std::uint8_t* state_before_first_frame, int frames_per_second,
                       std::int64_t k);
