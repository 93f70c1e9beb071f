/*
 * Integer height fields for shading, with the periodic functions used beside them. raise_where
 * stamps a canvas mask into a field and blur_field softens a field in place, going through one
 * shared scratch array, so a field may hold at most field_capacity cells and two blurs must not
 * overlap. The periodic functions mask their arguments and keep no state.
 */
#include "shading.h"

#include <algorithm>

namespace {

int scratch[field_capacity];

}  // namespace

int sample(Field f, int x, int y)
{
    x = std::clamp(x, 0, f.width - 1);
    y = std::clamp(y, 0, f.height - 1);
    return at(f, x, y);
}

void raise_where(Field f, Canvas c, std::uint8_t key, int value)
{
    for (int i = 0; i < f.width * f.height; ++i)
        if (c.pixels[i] == key) f.values[i] = value;
}

void blur_field(Field f, int radius)
{
    const int taps = 2 * radius + 1;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += sample(f, x + k, y);
            scratch[y * f.width + x] = sum;
        }
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += scratch[std::clamp(y + k, 0, f.height - 1) * f.width + x];
            // The first pass keeps plain sums, so this single division is the only rounding:
            // radius 1 divides nine samples by 9.
            at(f, x, y) = sum / (taps * taps);
        }
}

int wave(int phase)
{
    // Parabolic half-waves: smooth enough for art, exact in integers.
    const int p = phase & 1023;
    const int half = p & 511;
    // Phase 768 gives half 256, so v is 256 * 256 / 64 = 1024 and the result is -1024.
    const int v = half * (512 - half) / 64;  // 0..1024 at the crest
    return p < 512 ? v : -v;
}

int bayer4(int x, int y)
{
    static constexpr int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return matrix[y & 3][x & 3];
}

int cos64(int k)
{
    static constexpr int table[64] = {
        1024,  1019,  1004,  980,  946,  903,  851,  792,  724,  650,  569,  483,  392,  297,  200,   100,
        0,     -100,  -200,  -297, -392, -483, -569, -650, -724, -792, -851, -903, -946, -980, -1004, -1019,
        -1024, -1019, -1004, -980, -946, -903, -851, -792, -724, -650, -569, -483, -392, -297, -200,  -100,
        0,     100,   200,   297,  392,  483,  569,  650,  724,  792,  851,  903,  946,  980,  1004,  1019};
    return table[k & 63];
}
