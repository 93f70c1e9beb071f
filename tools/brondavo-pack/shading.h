// Height fields for bevelled, lit surfaces, and the wave and dither helpers
// the pictures share. All integer, so every machine draws the same bytes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "canvas.h"

constexpr int field_capacity = 320 * 256;

struct Field {
    int* values;
    int width;
    int height;
};

inline int& at(Field f, int x, int y)
{
    return f.values[y * f.width + x];
}

// Value at a position clamped into the field.
int sample(Field f, int x, int y);
// Sets every cell where the canvas holds `key` to `value`.
void raise_where(Field f, Canvas c, std::uint8_t key, int value);
// Box blur of the given radius, horizontally then vertically, edges clamped.
void blur_field(Field f, int radius);
// Light from the top left: positive on slopes facing it.
inline int emboss(Field f, int x, int y)
{
    return sample(f, x - 1, y - 1) - sample(f, x + 1, y + 1);
}

// One full turn is 1024 steps; the result lies in -1024..1024.
int wave(int phase);
// 4x4 ordered dither threshold, 0..15.
int bayer4(int x, int y);
// Level of a value given in sixteenths, rounded up where the dither says.
inline int dithered(int sixteenths, int x, int y)
{
    const int base = sixteenths >> 4;
    return base + ((sixteenths & 15) > bayer4(x, y) ? 1 : 0);
}

// The palette entry `level` steps into the ramp of `levels` entries from
// `first`, held within the ramp.
inline std::uint8_t clamp_level(int first, int levels, int level)
{
    return static_cast<std::uint8_t>(first + std::clamp(level, 0, levels - 1));
}

// Cosine and sine of k/64 of a turn, scaled by 1024 (a fixed table, so no
// library trigonometry enters the pictures).
int cos64(int k);
inline int sin64(int k)
{
    return cos64(k - 16);
}
