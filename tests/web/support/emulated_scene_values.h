// The per-frame values as the web build computes them: scene_values.cpp
// compiled a second time here with the FPU's steps emulated (Extended).
#pragma once

#include <cstdint>

#include "scenes/extended.h"

namespace emulated {

int plasma_wy(std::int32_t now);
int plasma_wx(std::int32_t now);
int logo_weight(std::int32_t now);
int tunnel_amplitude(int cycle);
int planes_focal_distance(int cycle);
int smear_weight(std::int32_t now, int divisor);
Extended fpu_sin(Extended x);

}  // namespace emulated
