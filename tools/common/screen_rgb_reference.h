// The straightforward read-back: one pixel at a time, the stride chosen
// from the depth as the loop runs.
#pragma once

#include <cstdint>

void screen_to_rgb_reference(const std::uint8_t* screen, int depth, std::uint8_t* rgb);
