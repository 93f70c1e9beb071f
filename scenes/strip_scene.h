/*
 * Draws scene 5, whose sparkles pile up from call to call.
 */
#pragma once

#include <cstdint>

void draw_strip_scene(std::int32_t now);  // scene 5
