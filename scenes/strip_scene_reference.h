// Scene 5 computed the straightforward way: each step as its own pass, the
// sparkles' generator and every byte's saturation written out. The scene's
// own fused loops must give the same bytes.
#pragma once

#include <cstdint>

void draw_strip_scene_reference(std::int32_t now);
