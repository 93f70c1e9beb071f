// The 33 x 21 grid of ray-cast points shared by the tunnel and the plane
// casters, and its drawing pass.
#pragma once

#include <cstdint>

#include "fx/grid_cell.h"
#include "fx/image.h"

constexpr int grid_rows = 21;
constexpr int grid_columns = 33;
constexpr int grid_points = grid_rows * grid_columns;  // 693
constexpr int grid_far_depth = 32768;                  // far end of every search

// Point (r, c) is at r * grid_columns + c; it looks through screen offset
// (grid_x(c), grid_y(r)) from the centre. All zero between calls.
extern GridPoint ray_grid[grid_points];

constexpr int grid_x(int c)
{
    return -160 + 10 * c;
}
constexpr int grid_y(int r)
{
    return -100 + 10 * r;
}

// The screen offsets of every point, by point index.
struct GridOffsets {
    std::int32_t x[grid_points];
    std::int32_t y[grid_points];
};
constexpr GridOffsets make_grid_offsets()
{
    GridOffsets o{};
    for (int i = 0; i < grid_points; ++i) {
        o.x[i] = grid_x(i % grid_columns);
        o.y[i] = grid_y(i / grid_columns);
    }
    return o;
}
inline constexpr GridOffsets grid_offsets = make_grid_offsets();
inline constexpr const std::int32_t* point_x = grid_offsets.x;
inline constexpr const std::int32_t* point_y = grid_offsets.y;

// The 640 cells between the points into dst, then the grid back to zero.
void draw_ray_grid(Pixel* dst, const Pixel* tex);
