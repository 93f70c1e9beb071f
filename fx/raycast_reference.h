// Straightforward forms of the grid cell mapper and the two ray-casters,
// written step by step as the algorithms read: the fast forms are proven
// byte-identical to these.
#pragma once

#include <cstdint>

#include "fx/grid_cell.h"
#include "fx/image.h"

void draw_grid_cell_reference(int x0, int y0, int x1, int y1, GridPoint tl, GridPoint tr, GridPoint br,
                              GridPoint bl, Pixel* dst, const Pixel* tex);

// The tunnel's wall value rho = round(sqrt(r1^2 + r2^2)) + wave term, all in
// 80-bit extended precision.
std::int32_t tunnel_wall_value_reference(std::int32_t r1, std::int32_t r2, int period, int amplitude);

// Cast passes into grid (693 points, row after row).
void cast_tunnel_points_reference(GridPoint* grid, int yaw, int roll, int focal, const std::int32_t* sine,
                                  int period, int amplitude, int texture_offset);
void cast_planes_points_reference(GridPoint* grid, int roll, int yaw, int focal, const std::int32_t* sine,
                                  int texture_offset);

// Whole calls: cast pass, drawing pass with draw_grid_cell_reference.
void cast_tunnel_reference(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                           int texture_offset, Pixel* dst, const Pixel* tex);
void cast_planes_reference(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset,
                           Pixel* dst, const Pixel* tex);
