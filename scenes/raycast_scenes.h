#pragma once

#include <cstdint>

// The casters' fixed arguments: the tunnel's yaw and focal distance, the
// planes' roll. Everything else they take comes from scene_values.
constexpr int tunnel_yaw = 63000;
constexpr int tunnel_focal_distance = 300;
constexpr int planes_roll = 4000;

void draw_tunnel_scene(std::int32_t now);  // scene 6
void draw_planes_scene(std::int32_t now);  // scene 7
