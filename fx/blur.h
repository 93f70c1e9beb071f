// In-place four-tap blurs, one per image width; n is the image's length in bytes.
#pragma once

#include <cstdint>

void blur_320(std::uint8_t* image, int n);
void blur_20(std::uint8_t* image, int n);
void blur_256(std::uint8_t* image, int n);
void blur_46(std::uint8_t* image, int n);
