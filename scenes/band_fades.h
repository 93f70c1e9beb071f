/*
 * Each call draws one whole frame for time now; scene 4 also fills saved_frame.
 */
#pragma once

#include <cstdint>

void draw_band_fade_first(std::int32_t now);   // scene 3
void draw_band_fade_second(std::int32_t now);  // scene 4
