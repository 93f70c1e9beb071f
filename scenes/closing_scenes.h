/*
 * Both scenes build on the picture the previous call left in frame.
 */
#pragma once

#include <cstdint>

void draw_stripes_scene(std::int32_t now);  // scene 8
void draw_closing_scene(std::int32_t now);  // scene 9
