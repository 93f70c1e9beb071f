/*
 * Rasterises filled shapes by testing pixel centres in whole-number arithmetic. The curved and
 * slanted shapes first get a clipped box from clip_box, then test each pixel inside it; discs are
 * rings without a hole, and rounded rectangles are built from rectangles and discs. Because at()
 * checks no bounds, this clipping is what keeps writes inside the canvas.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

struct Box {
    int x0, y0, x1, y1;  // exclusive ends, clipped
};

// Pixels that a shape of doubled extent [lo2, hi2] can touch.
Box clip_box(Canvas c, int x_lo2, int y_lo2, int x_hi2, int y_hi2)
{
    // A doubled coordinate c belongs to pixel (c - 1) / 2; the extra pixel on each side covers
    // rounding. An extent from 9 to 9 means pixel 4 and yields 3 up to, but not including, 6. A
    // shape wholly off the canvas gives an empty range.
    Box b{};
    b.x0 = std::max(0, (x_lo2 - 1) / 2 - 1);
    b.y0 = std::max(0, (y_lo2 - 1) / 2 - 1);
    b.x1 = std::min(c.width, (x_hi2 - 1) / 2 + 2);
    b.y1 = std::min(c.height, (y_hi2 - 1) / 2 + 2);
    return b;
}

}  // namespace

void fill_canvas(Canvas c, std::uint8_t value)
{
    std::memset(c.pixels, value, static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
}

void fill_rect(Canvas c, int x0, int y0, int x1, int y1, std::uint8_t value)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, c.width);
    y1 = std::min(y1, c.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) at(c, x, y) = value;
}

void fill_disc2(Canvas c, int cx2, int cy2, int r2, std::uint8_t value)
{
    fill_ring2(c, cx2, cy2, -1, r2, value);
}

void fill_ring2(Canvas c, int cx2, int cy2, int inner2, int outer2, std::uint8_t value)
{
    const Box b = clip_box(c, cx2 - outer2, cy2 - outer2, cx2 + outer2, cy2 + outer2);
    // A negative inner radius means no hole: with -1 even a pixel at distance 0 passes d > lo,
    // while an inner radius of 0 would leave it out.
    const long long lo = inner2 < 0 ? -1 : static_cast<long long>(inner2) * inner2;
    const long long hi = static_cast<long long>(outer2) * outer2;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const long long dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            const long long d = dx * dx + dy * dy;
            // Exclusive inside and inclusive outside, so rings that share a radius never share a
            // pixel.
            if (d > lo && d <= hi) at(c, x, y) = value;
        }
}

void fill_capsule2(Canvas c, int ax2, int ay2, int bx2, int by2, int r2, std::uint8_t value)
{
    const Box b = clip_box(c, std::min(ax2, bx2) - r2, std::min(ay2, by2) - r2, std::max(ax2, bx2) + r2,
                           std::max(ay2, by2) + r2);
    const long long ux = bx2 - ax2, uy = by2 - ay2;
    const long long len = ux * ux + uy * uy;
    const long long rr = static_cast<long long>(r2) * r2;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const long long px = 2 * x + 1 - ax2, py = 2 * y + 1 - ay2;
            // The projection onto a-b, scaled by len: at or below 0 the nearest point is a, at or
            // above len it is b. A zero-length segment is just a disc.
            const long long dot = px * ux + py * uy;
            bool inside;
            if (len == 0 || dot <= 0) {
                inside = px * px + py * py <= rr;
            } else if (dot >= len) {
                const long long qx = px - ux, qy = py - uy;
                inside = qx * qx + qy * qy <= rr;
            } else {
                const long long cross = px * uy - py * ux;
                // The distance to the line is |cross| / sqrt(len); squaring both sides avoids the
                // root and the division. For a segment from (0,0) to (10,0) and a point at (4,3),
                // cross is -30, and 900 <= rr * 100 holds from radius 3 up.
                inside = cross * cross <= rr * len;
            }
            if (inside) at(c, x, y) = value;
        }
}

void fill_diamond2(Canvas c, int cx2, int cy2, int r2, std::uint8_t value)
{
    const Box b = clip_box(c, cx2 - r2, cy2 - r2, cx2 + r2, cy2 + r2);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= r2) at(c, x, y) = value;
        }
}

void fill_round_rect(Canvas c, int x0, int y0, int x1, int y1, int radius, std::uint8_t value)
{
    // The two rectangles form a cross that leaves the four corners to the discs. The radius must
    // not exceed half the shorter side, or the discs stick out.
    fill_rect(c, x0 + radius, y0, x1 - radius, y1, value);
    fill_rect(c, x0, y0 + radius, x1, y1 - radius, value);
    const int r2 = 2 * radius;
    fill_disc2(c, 2 * (x0 + radius), 2 * (y0 + radius), r2, value);
    fill_disc2(c, 2 * (x1 - radius), 2 * (y0 + radius), r2, value);
    fill_disc2(c, 2 * (x0 + radius), 2 * (y1 - radius), r2, value);
    fill_disc2(c, 2 * (x1 - radius), 2 * (y1 - radius), r2, value);
}
