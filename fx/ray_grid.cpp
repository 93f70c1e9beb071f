// The grid shared by the two ray-casters and its drawing pass.
#include "fx/ray_grid.h"

#include <cstring>

GridPoint ray_grid[grid_points];

void draw_ray_grid(Pixel* dst, const Pixel* tex)
{
    for (int r = 0; r < grid_rows - 1; ++r) {
        const GridPoint* top = ray_grid + r * grid_columns;
        const GridPoint* bottom = top + grid_columns;
        for (int c = 0; c < grid_columns - 1; ++c)
            draw_grid_cell(10 * c, 10 * r, 10 * c + 10, 10 * r + 10, top[c], top[c + 1], bottom[c + 1],
                           bottom[c], dst, tex);
    }
    std::memset(ray_grid, 0, sizeof ray_grid);
}
