// The text screen as pixels: 80x25 cells of the 8x16 font, 640x400, each
// pixel 32-bit (blue, green, red, unused), in the 16 colours of the CGA
// palette, the cursor an underline.
#pragma once

#include <cstdint>

constexpr int text_pixels_wide = 640;
constexpr int text_pixels_high = 400;

void draw_text_screen(const std::uint8_t* cells, int cursor, std::uint32_t* pixels);
