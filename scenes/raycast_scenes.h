#pragma once

#include <cstdint>

void draw_tunnel_scene(std::int32_t now);  // scene 6
void draw_planes_scene(std::int32_t now);  // scene 7
