// The tunnel scene's frame: a great bolted porthole and four small ones set
// in a wall of hexagonal plates. Pure red (palette entry 255) appears only
// in the windows.
#include <cstdint>

#include "chunks.h"
#include "frame_art.h"
#include "palette.h"
#include "pictures.h"
#include "rng.h"
#include "shading.h"

namespace {

constexpr std::uint8_t plate = 0, brass = 1, gasket = 2, bolt = 3;
constexpr Material materials[4] = {
    {0, 96, 40, 22, 56},    // plate
    {96, 48, 26, 20, 36},   // brass
    {144, 32, 10, 8, 20},   // gasket
    {176, 32, 16, 12, 12},  // bolt
};
constexpr std::uint8_t window_index = 255;
// A row step of 24 is close to 28 * sqrt(3) / 2, about 24.2, which makes the plates nearly regular
// hexagons.
constexpr int hex_spacing = 28, hex_row = 24;

void make_palette(std::uint8_t* palette)
{
    for (int i = 0; i < 256; ++i) set_entry(palette, i, Rgb{0, 0, 0});
    set_ramp(palette, 0, 47, Rgb{4, 10, 12}, Rgb{60, 92, 96});
    set_ramp(palette, 48, 95, Rgb{60, 92, 96}, Rgb{190, 216, 210});
    set_ramp(palette, 96, 119, Rgb{40, 14, 6}, Rgb{190, 100, 50});
    set_ramp(palette, 120, 143, Rgb{190, 100, 50}, Rgb{254, 210, 150});
    set_ramp(palette, 144, 175, Rgb{3, 3, 4}, Rgb{64, 60, 58});
    set_ramp(palette, 176, 207, Rgb{20, 20, 24}, Rgb{230, 230, 220});
    // The ramps peak at 254, so no other entry has a red of 255.
    set_entry(palette, window_index, Rgb{255, 0, 0});
}

// Hexagonal plates: every pixel belongs to its nearest lattice point; the
// joints run where the nearest two are almost equally near.
void hex_plates(FrameLayers l)
{
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int best = 1 << 30, second = 1 << 30, best_i = 0, best_j = 0;
            // The search reaches one row and column before the truncated position and two after.
            // That also covers the left edge, where x - shift is negative and the division rounds
            // towards zero.
            const int j0 = y / hex_row;
            for (int j = j0 - 1; j <= j0 + 2; ++j) {
                const int shift = (j & 1) * hex_spacing / 2;
                const int i0 = (x - shift) / hex_spacing;
                for (int i = i0 - 1; i <= i0 + 2; ++i) {
                    const int dx = x - (i * hex_spacing + shift), dy = y - j * hex_row;
                    const int d = dx * dx + dy * dy;
                    if (d < best) {
                        // The old winner becomes the runner-up. A point equally near to two
                        // centres ends with second equal to best, and so lies in a joint.
                        second = best;
                        best = d;
                        // The height below is hashed from the winning lattice point, not from the
                        // pixel, so a whole plate shares one level in 40..63.
                        best_i = i;
                        best_j = j;
                    } else if (d < second) {
                        second = d;
                    }
                }
            }
            // Each plate sits at its own slightly different height.
            int h = 40 + static_cast<int>(hash_point(21, best_i, best_j) % 24);
            // Between centres 28 apart, the squared distances differ by 56 per pixel away from the
            // midline, so the limit of 112 takes in less than 2 pixels on either side. With
            // centres at 0 and 28 in a row, x = 13 gives 225 - 169 = 56 and is joint, while x = 12
            // gives 256 - 144 = 112 and is plate.
            if (second - best < 2 * hex_spacing * 2) h = 8;
            at(l.heights, x, y) = static_cast<std::uint8_t>(h);
        }
}

// The radius is that of the opening; the rim is added outside it, and the first 3 pixels of the
// rim are gasket. Discs are laid from the largest inwards, so the cut comes after the metal it
// goes through.
void porthole(FrameLayers l, int cx, int cy, int radius, int rim, int bolts)
{
    const int cx2 = 2 * cx, cy2 = 2 * cy;
    draw_shape(l, brass, 96,
               [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * (radius + rim), v); });
    // A groove 2 pixels wide, lower than the brass around it, on the same circle that carries the
    // bolts.
    draw_shape(l, brass, 70, [&](Canvas c, std::uint8_t v) {
        fill_ring2(c, cx2, cy2, 2 * (radius + rim / 2) - 2, 2 * (radius + rim / 2) + 2, v);
    });
    draw_shape(l, gasket, 30,
               [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * (radius + 3), v); });
    draw_shape(l, keep_pixel, 0, [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * radius, v); });
    const int bolt_radius = radius + rim / 2;
    for (int k = 0; k < bolts; ++k) {
        // Angles count 64 steps to a turn, and the half step keeps bolts off the axes: 4 bolts
        // land on steps 8, 24, 40 and 56, the diagonals. A bolt count that does not divide 64
        // would leave an uneven gap.
        const int step = 64 / bolts * k + 64 / bolts / 2;
        const int bx2 = cx2 + 2 * bolt_radius * cos64(step) / 1024;
        const int by2 = cy2 + 2 * bolt_radius * sin64(step) / 1024;
        draw_shape(l, bolt, 140, [&](Canvas c, std::uint8_t v) { fill_disc2(c, bx2, by2, 7, v); });
    }
}

}  // namespace

void draw_pic_b()
{
    make_palette(chunk(12));
    FrameLayers l = clear_frame_layers(plate, 40);
    // Sets the height of every pixel, so it has to come before the portholes or it would flatten
    // them.
    hex_plates(l);
    // Radius 84 plus rim 16 reaches exactly 100, the full height of the picture. The small ones
    // reach 26 from centres about 145 away, so they stay clear of it.
    porthole(l, 160, 100, 84, 16, 16);
    porthole(l, 32, 32, 18, 8, 4);
    porthole(l, 288, 32, 18, 8, 4);
    porthole(l, 32, 168, 18, 8, 4);
    porthole(l, 288, 168, 18, 8, 4);
    paint_frame(chunk(13), l, materials, window_index, 0xB0B5u, 16);
}
