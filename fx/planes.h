// The plane ray-caster: one bisection along a ray per grid point for a
// floor or ceiling, then the shared drawing pass. The straightforward forms
// are in fx/planes_reference.h.
#pragma once

#include <cstdint>

#include "fx/image.h"

// Note the order: roll first, then yaw (the other way round from cast_tunnel).
void cast_planes(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset, Pixel* dst,
                 const Pixel* tex);

// The cast pass alone: fills ray_grid and leaves it filled. Eight points at
// a time with AVX2, or four with SSE4.1, where may_use allows it; otherwise
// point by point.
void cast_planes_points(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset);
