// Scenes 8 and 9 computed the straightforward way: the grey plasma per
// pixel, then the named frame operations one pass after another. The
// scenes' own fused loops must give the same bytes.
#pragma once

#include <cstdint>

void draw_stripes_scene_reference(std::int32_t now);
void draw_closing_scene_reference(std::int32_t now);
