// The plane ray-caster written step by step as the algorithm reads:
// cast_planes_points and cast_planes must give exactly these values.
#pragma once

#include <cstdint>

#include "fx/grid_cell.h"
#include "fx/image.h"

// The cast pass into grid (693 points, row after row).
void cast_planes_points_reference(GridPoint* grid, int roll, int yaw, int focal, const std::int32_t* sine,
                                  int texture_offset);

// The whole call: cast pass, then draw_ray_grid_reference.
void cast_planes_reference(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset,
                           Pixel* dst, const Pixel* tex);
