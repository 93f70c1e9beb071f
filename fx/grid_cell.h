// Textured, depth-shaded drawing of one ray-cast grid cell.
#pragma once

#include <cstdint>

#include "fx/image.h"

struct GridPoint {
    std::int32_t u;
    std::int32_t v;
    std::int32_t depth;  // -1: the ray hit nothing
};

void step_fill(std::int32_t* table, int first, int last, std::int32_t start, std::int32_t step);
// A 10 x 10 cell with every corner depth in 0..32767 takes the AVX2, AVX or
// SSE2 path, the best may_use allows; all give the same bytes.
void draw_grid_cell(int x0, int y0, int x1, int y1, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                    Pixel* dst, const Pixel* tex);
