// Packing 0/1 canvases into the pack's 1-bit format: bit j of byte i is
// pixel 8i + j, least significant bit first.
#pragma once

#include <cstdint>

void pack_bits(std::uint8_t* dst, const std::uint8_t* cells, int pixel_count);
