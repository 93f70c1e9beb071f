// 8-bit drawing surfaces: palette indices for pictures, 0/1 for bitmaps.
// Coordinates given as "doubled" are in half pixels, so that pixel
// centres (x + 0.5) are whole numbers: 2x + 1.
#pragma once

#include <cstdint>

struct Canvas {
    std::uint8_t* pixels;
    int width;
    int height;
};

inline std::uint8_t& at(Canvas c, int x, int y)
{
    return c.pixels[y * c.width + x];
}

void fill_canvas(Canvas c, std::uint8_t value);
// x1, y1 exclusive; clipped to the canvas.
void fill_rect(Canvas c, int x0, int y0, int x1, int y1, std::uint8_t value);
// Every pixel whose centre lies within radius of the centre (doubled units).
void fill_disc2(Canvas c, int cx2, int cy2, int r2, std::uint8_t value);
// Pixels whose centre lies between the two radii (doubled units).
void fill_ring2(Canvas c, int cx2, int cy2, int inner2, int outer2, std::uint8_t value);
// A round-capped thick line: pixels within radius of segment a-b (doubled units).
void fill_capsule2(Canvas c, int ax2, int ay2, int bx2, int by2, int r2, std::uint8_t value);
// Pixels with |dx| + |dy| <= radius from the centre (doubled units).
void fill_diamond2(Canvas c, int cx2, int cy2, int r2, std::uint8_t value);
// A rectangle with corners rounded to the radius; x1, y1 exclusive.
void fill_round_rect(Canvas c, int x0, int y0, int x1, int y1, int radius, std::uint8_t value);
