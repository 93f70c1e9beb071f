// Cell after cell, row after row, each from its four corner points.
#include "fx/ray_grid_reference.h"

#include "fx/grid_cell_reference.h"
#include "fx/ray_grid.h"

void draw_ray_grid_reference(const GridPoint* grid, Pixel* dst, const Pixel* tex)
{
    for (int r = 0; r < grid_rows - 1; ++r)
        for (int c = 0; c < grid_columns - 1; ++c)
            draw_grid_cell_reference(10 * c, 10 * r, 10 * c + 10, 10 * r + 10, grid[r * grid_columns + c],
                                     grid[r * grid_columns + c + 1], grid[(r + 1) * grid_columns + c + 1],
                                     grid[(r + 1) * grid_columns + c], dst, tex);
}
