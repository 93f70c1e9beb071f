// The presented screen read back as 320x200 red, green, blue bytes: video
// memory holds blue, green, red (and a pad byte at 32 bits per pixel) for
// each pixel. Every path gives exactly screen_to_rgb_reference's bytes.
#pragma once

#include <cstdint>

// The fastest path this processor runs within the instruction-set limit
// (fx/instruction_sets.h): a loop of constant stride for each depth, or,
// where AVX may be used, four pixels a step with one byte shuffle.
void screen_to_rgb(const std::uint8_t* screen, int depth, std::uint8_t* rgb);
