// The scene schedule: nine half-open ranges of demo time covering
// [0, show_end), scene k owning [scenek_start, the next start). The one home
// of these times.
#pragma once

#include <cstdint>

constexpr std::int32_t scene1_start = 0;
constexpr std::int32_t scene2_start = 100304;
constexpr std::int32_t scene3_start = 201608;
constexpr std::int32_t scene4_start = 249036;
constexpr std::int32_t scene5_start = 301468;
constexpr std::int32_t scene6_start = 502987;
constexpr std::int32_t scene7_start = 612763;
constexpr std::int32_t scene8_start = 704538;
constexpr std::int32_t scene9_start = 806094;
constexpr std::int32_t show_end = 906094;

// The same starts in order, scene_starts[k] for scene k + 1, for walking
// the schedule.
constexpr int scene_count = 9;
inline constexpr std::int32_t scene_starts[scene_count] = {scene1_start, scene2_start, scene3_start,
                                                           scene4_start, scene5_start, scene6_start,
                                                           scene7_start, scene8_start, scene9_start};

// Draws the picture for time now into frame by running exactly one scene.
void render_scenes(std::int32_t now);
