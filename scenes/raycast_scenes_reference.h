// Scenes 6 and 7 computed the straightforward way: the cast into the
// scratch frame, then the picture laid over it pixel by pixel. The scenes'
// own loops must give the same bytes.
#pragma once

#include <cstdint>

void draw_tunnel_scene_reference(std::int32_t now);
void draw_planes_scene_reference(std::int32_t now);
