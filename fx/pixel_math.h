// Byte-wise colour arithmetic on whole pixels, one at a time. Blue and red
// share one 32-bit multiply: each product of two bytes fits its own 16
// bits, so nothing carries into the neighbouring field.
#pragma once

#include <cstdint>

#include "fx/image.h"

constexpr Pixel colour_bytes = 0x00FFFFFFu;
constexpr Pixel blue_red_bytes = 0x00FF00FFu;
constexpr Pixel green_byte = 0x0000FF00u;

// Each colour byte b becomes (b * f) >> 8, f in 0..256; the 4th byte is 0.
inline Pixel scale_colours(Pixel p, Pixel f)
{
    return ((((p & blue_red_bytes) * f) >> 8) & blue_red_bytes) |
           ((((p & green_byte) * f) >> 8) & green_byte);
}

// Each colour byte (a * wa + b * wb) >> 8, with wa + wb <= 256; 4th byte 0.
inline Pixel mix_colours(Pixel a, Pixel wa, Pixel b, Pixel wb)
{
    return ((((a & blue_red_bytes) * wa + (b & blue_red_bytes) * wb) >> 8) & blue_red_bytes) |
           ((((a & green_byte) * wa + (b & green_byte) * wb) >> 8) & green_byte);
}

// Each colour byte min(255, a + b); the 4th byte is a's. The bytes are
// added without carries between them and an overflowing byte is set to 255.
inline Pixel add_colours_saturated(Pixel a, Pixel b)
{
    b &= colour_bytes;
    const Pixel low_bits = 0x7F7F7F7Fu;
    const Pixel high_bits = 0x80808080u;
    const Pixel sum = ((a & low_bits) + (b & low_bits)) ^ ((a ^ b) & high_bits);
    const Pixel overflow = ((a & b) | ((a | b) & ~sum)) & high_bits;
    return sum | ((overflow >> 7) * 0xFFu);
}

// Each colour byte (b + d) mod 256; the 4th byte is b's.
inline Pixel add_to_colours_wrapping(Pixel b, Pixel d)
{
    const Pixel spread = (d & 0xFFu) * 0x00010101u;
    const Pixel low_bits = 0x7F7F7F7Fu;
    return ((b & low_bits) + (spread & low_bits)) ^ ((b ^ spread) & 0x80808080u);
}
