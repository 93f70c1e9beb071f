// The blur family written out directly, one byte per step; the fast filters
// of fx/blur.h must give exactly these bytes.
#pragma once

#include <cstdint>

// stride in bytes; without_left reads the byte above in place of the left one.
void blur_reference(std::uint8_t* image, int n, int stride, bool without_left);

// blur_320 and the others, each as blur_reference with its image's stride.
void blur_320_reference(std::uint8_t* image, int n);
void blur_20_reference(std::uint8_t* image, int n);
void blur_256_reference(std::uint8_t* image, int n);
void blur_46_reference(std::uint8_t* image, int n);
