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
void draw_grid_cell(int x0, int y0, int x1, int y1, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                    Pixel* dst, const Pixel* tex);
