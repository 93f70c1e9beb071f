// The scalar searches' shared state, and where the AVX2 searches leave their hits.
#include "fx/ray_search.h"

// Holds the brackets and the list of active points that the scalar searches share, resets them
// before a search and marks the leftovers as missed after it.
std::int32_t ray_near[grid_points], ray_far[grid_points], ray_mid[grid_points];
std::uint16_t ray_active[grid_points];
alignas(32) std::int32_t lane_hit_depth[lane_count];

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
    // Only the first active_count entries are current; points that hit have already left the list.
    for (int a = 0; a < active_count; ++a) ray_grid[ray_active[a]] = {0, 0, -1};
}
