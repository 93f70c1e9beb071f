// Elementary operations on 32-bit images. Images are 320 pixels wide and
// given by the address of their pixel 0; nothing is validated.
#pragma once

#include <cstdint>

#include "fx/image.h"

void clear_buffer(void* dst, int value, int count);
void cross_fade(Pixel* dst, const Pixel* a, const Pixel* b, int w);
// x1, y1 exclusive.
void fade_rect(Pixel* dst, const Pixel* src, int factor, int x0, int y0, int x1, int y1);
void smear_rows(Pixel* image, int count, int w);
// x1, y1 inclusive.
void copy_opaque_rect(Pixel* dst, const Pixel* src, int x0, int y0, int x1, int y1);
void copy_frame(Pixel* dst, const Pixel* src);
// x1, y1 inclusive.
void copy_masked_scrolled(Pixel* dst, const Pixel* mask, const Pixel* src, int x0, int y0, int x1, int y1,
                          int offset);
