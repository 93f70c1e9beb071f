/*
 * Holds the layers and progress values that outlive a single frame.
 */
#include "scenes/scene_state.h"

alignas(64) FrameBuffer scratch_frame;
alignas(64) FrameBuffer reveal_layer;
std::int32_t sparkles_placed = 0;
bool scratch_holds_masked_picture = false;
