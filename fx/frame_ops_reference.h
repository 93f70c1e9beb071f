// The frame-buffer operations written out byte by byte as they are defined;
// the fast versions in fx/frame_ops.cpp must give exactly these bytes.
#pragma once

#include "fx/image.h"

void cross_fade_reference(Pixel* dst, const Pixel* a, const Pixel* b, int w);
void fade_rect_reference(Pixel* dst, const Pixel* src, int factor, int x0, int y0, int x1, int y1);
void smear_rows_reference(Pixel* image, int count, int w);
void copy_opaque_rect_reference(Pixel* dst, const Pixel* src, int x0, int y0, int x1, int y1);
void copy_masked_scrolled_reference(Pixel* dst, const Pixel* mask, const Pixel* src, int x0, int y0, int x1,
                                    int y1, int offset);
