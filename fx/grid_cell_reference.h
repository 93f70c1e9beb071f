// The grid cell mapper written step by step as the algorithm reads;
// draw_grid_cell must give exactly these bytes.
#pragma once

#include "fx/grid_cell.h"
#include "fx/image.h"

void draw_grid_cell_reference(int x0, int y0, int x1, int y1, GridPoint tl, GridPoint tr, GridPoint br,
                              GridPoint bl, Pixel* dst, const Pixel* tex);
