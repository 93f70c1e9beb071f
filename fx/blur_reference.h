// The blur family written out directly, one byte per step; the fast filters
// in fx/blur.cpp must give exactly these bytes.
#pragma once

#include <cstdint>

// stride in bytes; without_left reads the byte above in place of the left one.
void blur_reference(std::uint8_t* image, int n, int stride, bool without_left);
