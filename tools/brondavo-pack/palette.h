// Building 256-entry palettes of red, green, blue bytes.
#pragma once

#include <cstdint>

struct Rgb {
    int r, g, b;
};

void set_entry(std::uint8_t* palette, int index, Rgb colour);
// Entries first..last (inclusive) run linearly from one colour to the other.
void set_ramp(std::uint8_t* palette, int first, int last, Rgb from, Rgb to);
Rgb palette_entry(const std::uint8_t* palette, int index);
