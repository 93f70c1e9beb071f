// A PNG file of 8-bit RGB pixels. Rows equal to the one above and pixels
// equal to the one left of them cost next to nothing (the Up and Sub filters
// turn them into zeros, and runs of zeros into back-references), which is
// what a picture of whole blocks of pixels is made of.
#pragma once

#include <cstdint>

bool write_png(const char* path, const std::uint8_t* rgb, int width, int height);
