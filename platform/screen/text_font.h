// The text screen's 8x16 character font: the project's own, for the
// printable ASCII characters; every other code is a blank cell.
#pragma once

#include <cstdint>

constexpr int font_width = 8;
constexpr int font_height = 16;

const std::uint8_t* font_glyph(int character);  // font_height rows, bit 7 the leftmost pixel
