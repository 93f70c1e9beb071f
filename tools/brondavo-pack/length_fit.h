// Compressing the pack as one LZO1X block and fitting that block to its
// exact length by varying how much grain the cockpit picture carries.
#pragma once

#include <cstdint>

constexpr int compressed_capacity = 291592 + 291592 / 16 + 64 + 3;

// Compresses unpacked_pack with LZO1X-1 into out; returns the block length.
int compress_pack(std::uint8_t* out);

struct FitResult {
    bool fitted;
    int length;        // length of the block left in out
    int grain_pixels;  // cockpit pixels that carry grain
    int trials;        // compressions made
};

// Redraws the cockpit picture with more or less grain until the block is
// exactly target bytes long; out holds the last block compressed.
FitResult fit_pack_length(std::uint8_t* out, int target);
