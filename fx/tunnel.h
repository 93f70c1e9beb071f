// The tunnel ray-caster: one bisection along a ray per grid point for the
// wall of a wavy tube, then the shared drawing pass. The straightforward
// forms are in fx/tunnel_reference.h.
#pragma once

#include <cstdint>

#include "fx/image.h"

void cast_tunnel(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                 int texture_offset, Pixel* dst, const Pixel* tex);

// The cast pass alone: fills ray_grid and leaves it filled. Eight points at
// a time with AVX2, or four with SSE4.1, where may_use allows it and the
// period is one the show uses; otherwise point by point.
void cast_tunnel_points(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                        int texture_offset);

// The wave term of the wall value, as tunnel_wave_term_reference gives it
// for every input.
std::int32_t tunnel_wave_term(std::int32_t r1, std::int32_t r2, int period, int amplitude);
