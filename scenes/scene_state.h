// Scene layers and state carried between frames.
#pragma once

#include <cstdint>

#include "fx/image.h"

alignas(64) extern FrameBuffer scratch_frame;  // scene 2 rebuilds it; scenes 6, 7 ray-cast into it
alignas(64) extern FrameBuffer reveal_layer;   // scene 2's banded reveal of mask_b
extern std::int32_t sparkles_placed;           // scene 5
