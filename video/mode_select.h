#pragma once

#include <cstdint>

struct ModeChoice {
    std::uint8_t bits_per_pixel;  // 32 or 24
    int mode_number;              // 0 .. 0x3000
};

// What the VESA BIOS says of one mode number (function 4F01h).
struct ModeInfo {
    bool supported;  // the call answered AX = 004Fh
    unsigned width, height;
    int bits_per_pixel;
};

ModeInfo query_mode_info(int mode_number);

// Offers each 320x200 mode of 32 or 24 bpp until the user accepts one;
// ends the process with "No mode selected!" when none is accepted.
ModeChoice select_video_mode();
