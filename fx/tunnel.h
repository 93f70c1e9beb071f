#pragma once

#include <cstdint>

#include "fx/image.h"

void cast_tunnel(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                 int texture_offset, Pixel* dst, const Pixel* tex);
