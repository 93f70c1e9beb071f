// Nearest-neighbour scaling by whole factors: every pixel of a 32-bit
// picture becomes a block of `block_x` by `block_y` equal pixels. Where the
// renderer draws in software, the display thread prescales a new frame
// this way once, and the renderer's only pass is the smooth one into the
// window.
#pragma once

#include <cstdint>

// A 32-bit picture in memory; rows are `pitch_bytes` apart.
struct Pixels32 {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch_bytes;
};

// `to` is at least from.width * block_x by from.height * block_y pixels;
// only that part of it is written.
void prescale(Pixels32 from, Pixels32 to, int block_x, int block_y);
