// Pixels and the fixed image shapes every part of the show works on.
#pragma once

#include <cstdint>

// One 32-bit pixel: bytes blue, green, red and a 4th byte, so the value is
// 0x00RRGGBB when the 4th byte is 0 (x86 is little-endian).
using Pixel = std::uint32_t;

// The bytes of pixels, four to a pixel, blue first.
inline std::uint8_t* pixel_bytes(Pixel* p)
{
    return reinterpret_cast<std::uint8_t*>(p);
}

constexpr int screen_width = 320;
constexpr int screen_height = 200;
constexpr int picture_pixels = screen_width * screen_height;  // 64,000
constexpr int picture_bytes = picture_pixels * 4;             // 256,000

// A 320x200 picture lives in storage of 65,536 pixels: the picture is the
// first 64,000, the 1,536 behind it are a spare tail that starts out zero.
constexpr int frame_storage_pixels = 65536;
constexpr int frame_storage_bytes = frame_storage_pixels * 4;  // 262,144

using FrameBuffer = Pixel[frame_storage_pixels];

// A 256x256 texture; texel (u, v) is at (256 * v + u) mod 65,536.
constexpr int texture_size = 256;
constexpr int texture_pixels = texture_size * texture_size;
using Texture = Pixel[texture_pixels];
