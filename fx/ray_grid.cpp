// The grid shared by the two ray-casters and its drawing pass.
#include "fx/ray_grid.h"

#include <cstring>

GridPoint ray_grid[grid_points];

std::int32_t ray_near[grid_points], ray_far[grid_points], ray_mid[grid_points];
std::uint16_t ray_active[grid_points];

int begin_ray_searches(std::int32_t focal)
{
    const std::int32_t start = (focal + grid_far_depth) >> 1;
    for (int i = 0; i < grid_points; ++i) {
        ray_near[i] = focal;
        ray_far[i] = grid_far_depth;
        ray_mid[i] = start;
        ray_active[i] = static_cast<std::uint16_t>(i);
    }
    return grid_points;
}

void end_ray_searches(int active_count)
{
    for (int a = 0; a < active_count; ++a) ray_grid[ray_active[a]] = {0, 0, -1};
}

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

Divisor make_divisor(std::int32_t d)
{
    // shift = 31 + ceil(log2 d), magic = floor(2^shift / d) + 1: the error of
    // the product stays below 1/d for every |n| <= 2^31, so the quotient is
    // exact. A power of two (1 included, where the error would reach a whole
    // unit at |n| = 2^31) takes the exact magic 2^31.
    int log2_ceiling = 0;
    while ((std::int64_t{1} << log2_ceiling) < d) ++log2_ceiling;
    const int shift = 31 + log2_ceiling;
    if ((std::int64_t{1} << log2_ceiling) == d) return {std::uint64_t{1} << 31, shift};
    const std::uint64_t magic = ((std::uint64_t{1} << shift) / static_cast<std::uint64_t>(d)) + 1;
    return {magic, shift};
}
