// The scene schedule: nine half-open ranges of demo time covering [0, 906094).
#pragma once

#include <cstdint>

constexpr std::int32_t show_end = 906094;

// Draws the picture for time now into frame by running exactly one scene.
void render_scenes(std::int32_t now);
