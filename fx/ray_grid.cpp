// The grid shared by the two ray-casters and its drawing pass.
#include "fx/ray_grid.h"

#include <cstring>

#include "fx/worker_pool.h"

GridPoint ray_grid[grid_points];

namespace {

struct GridDrawing {
    Pixel* dst;
    const Pixel* tex;
};

// One row of cells: its pixel rows are its own (the last cell's wrap into
// the next pixel row reaches a pixel no other cell writes), so the rows can
// be drawn on several threads at once.
void draw_cell_row(const void* job, int r)
{
    const GridDrawing& drawing = *static_cast<const GridDrawing*>(job);
    const GridPoint* top = ray_grid + r * grid_columns;
    const GridPoint* bottom = top + grid_columns;
    for (int c = 0; c < grid_columns - 1; ++c)
        draw_grid_cell(10 * c, 10 * r, 10 * c + 10, 10 * r + 10, top[c], top[c + 1], bottom[c + 1], bottom[c],
                       drawing.dst, drawing.tex);
}

}  // namespace

void draw_ray_grid(Pixel* dst, const Pixel* tex)
{
    const GridDrawing drawing{dst, tex};
    run_parts(draw_cell_row, &drawing, grid_rows - 1);
    std::memset(ray_grid, 0, sizeof ray_grid);
}
