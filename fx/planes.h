#pragma once

#include <cstdint>

#include "fx/image.h"

// Note the order: roll first, then yaw (the other way round from cast_tunnel).
void cast_planes(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset, Pixel* dst,
                 const Pixel* tex);
