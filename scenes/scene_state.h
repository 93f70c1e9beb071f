// Scene layers and state carried between frames.
#pragma once

#include <cstdint>

#include "fx/image.h"

alignas(64) extern FrameBuffer scratch_frame;  // scene 2 builds it; scenes 6, 7 ray-cast into it
alignas(64) extern FrameBuffer reveal_layer;   // scene 2's banded reveal of mask_b
extern std::int32_t sparkles_placed;           // scene 5

// Whether scratch_frame's picture holds scene 2's masked picture (pic_wide's
// colours inside mask_a, black elsewhere), which no frame of scene 2 changes:
// scene 2 builds it when this is false and then only reads it. Whatever else
// writes scratch_frame clears it.
extern bool scratch_holds_masked_picture;
