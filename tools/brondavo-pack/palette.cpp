/*
 * Stores each colour as three consecutive bytes, clamped to 0..255; ramps go through the same
 * single-entry store.
 */
#include "palette.h"

#include <algorithm>

namespace {

std::uint8_t clamp_byte(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

void set_entry(std::uint8_t* palette, int index, Rgb colour)
{
    palette[3 * index] = clamp_byte(colour.r);
    palette[3 * index + 1] = clamp_byte(colour.g);
    palette[3 * index + 2] = clamp_byte(colour.b);
}

void set_ramp(std::uint8_t* palette, int first, int last, Rgb from, Rgb to)
{
    // At least 1, so a one-entry ramp yields from instead of dividing by zero.
    const int span = std::max(1, last - first);
    for (int i = first; i <= last; ++i) {
        // Entry 1 of a ramp 0..47 from 6 to 100 gets 6 + 94 * 1 / 47 = 8.
        const int t = i - first;
        set_entry(palette, i,
                  Rgb{from.r + (to.r - from.r) * t / span, from.g + (to.g - from.g) * t / span,
                      from.b + (to.b - from.b) * t / span});
    }
}

Rgb palette_entry(const std::uint8_t* palette, int index)
{
    return Rgb{palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}
