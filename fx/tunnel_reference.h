// The tunnel ray-caster written step by step as the algorithm reads, in
// 80-bit extended precision where it rounds: cast_tunnel_points,
// tunnel_wave_term and cast_tunnel must give exactly these values.
#pragma once

#include <cstdint>

#include "fx/grid_cell.h"
#include "fx/image.h"

// The wave term round(amplitude * sin(atan2(r2, r1) * 512 / period)), ties
// to even, kept to 32 bits.
std::int32_t tunnel_wave_term_reference(std::int32_t r1, std::int32_t r2, int period, int amplitude);

// The wall value rho = round(sqrt(r1^2 + r2^2)) + the wave term.
std::int32_t tunnel_wall_value_reference(std::int32_t r1, std::int32_t r2, int period, int amplitude);

// The cast pass into grid (693 points, row after row).
void cast_tunnel_points_reference(GridPoint* grid, int yaw, int roll, int focal, const std::int32_t* sine,
                                  int period, int amplitude, int texture_offset);

// The whole call: cast pass, then draw_ray_grid_reference.
void cast_tunnel_reference(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                           int texture_offset, Pixel* dst, const Pixel* tex);
