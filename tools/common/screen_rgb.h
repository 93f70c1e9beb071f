// The presented screen read back as 320x200 red, green, blue bytes: video
// memory holds blue, green, red (and a pad byte at 32 bits per pixel) for
// each pixel. Every path gives exactly screen_to_rgb_reference's bytes.
#pragma once

#include <cstdint>

// The fastest path this processor runs.
void screen_to_rgb(const std::uint8_t* screen, int depth, std::uint8_t* rgb);

// The paths themselves, so tests can run each: a loop of constant stride
// for each depth, and four pixels a step with one SSSE3 byte shuffle.
void screen_to_rgb_scalar(const std::uint8_t* screen, int depth, std::uint8_t* rgb);
bool screen_rgb_have_ssse3();
void screen_to_rgb_ssse3(const std::uint8_t* screen, int depth, std::uint8_t* rgb);
