// The drawing pass of both ray-casters written out with the reference cell;
// draw_ray_grid must give exactly these bytes.
#pragma once

#include "fx/grid_cell.h"
#include "fx/image.h"

// The 640 cells between the points of grid (693 points, row after row).
void draw_ray_grid_reference(const GridPoint* grid, Pixel* dst, const Pixel* tex);
