// How the scene benchmarks walk a scene, natively and in the web build
// alike, so that their figures stand for the same frames: from its start in
// steps of demo time, starting over from a cleared frame at its end.
#pragma once

#include <cstdint>
#include <cstring>

#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/sparkle_random.h"

// About seventy frames a second of demo time.
constexpr std::int32_t frame_step = 94;

inline void reset_show_state()
{
    std::memset(frame, 0, sizeof frame);
    std::memset(sparkle_layer, 0, sizeof sparkle_layer);
    sparkles_placed = 0;
    sparkle_random_next = 1;
}
