// The pictures of 8-pixel runs and the two-tone tunnel wall.
#include <algorithm>
#include <cstdint>

#include "bits.h"
#include "canvas.h"
#include "chunks.h"
#include "colour.h"
#include "palette.h"
#include "pictures.h"
#include "rng.h"
#include "shading.h"

void draw_pic_wide()
{
    // Two turns of the hue wheel; the index flows diagonally with two
    // slow waves, so after the blur the runs read as soft bands.
    std::uint8_t* palette = chunk(2);
    for (int i = 0; i < 256; ++i) set_entry(palette, i, hue_colour(i * 12, 40, 255));
    std::uint8_t* runs = chunk(3);
    for (int y = 0; y < 200; ++y)
        for (int run = 0; run < 40; ++run) {
            const int value =
                16 * (5 * run + 2 * y) + wave(7 * y + 23 * run) * 3 / 4 + wave(31 * run - 5 * y + 300) / 2;
            runs[y * 40 + run] = static_cast<std::uint8_t>(dithered(value, run, y) & 255);
        }
}

void draw_tex_wide()
{
    // Raised tiles, 4 runs by 32 rows, each in one of eight hues that step
    // diagonally across the floor, with dark joints; a row of 32 runs and
    // the 256 rows both wrap seamlessly.
    std::uint8_t* palette = chunk(8);
    for (int family = 0; family < 8; ++family) {
        const Rgb full = hue_colour(family * 192 + 64, 30, 240);
        for (int level = 0; level < 32; ++level) {
            // Dark to full colour, then towards white on the highlights.
            const Rgb c = level < 24 ? Rgb{full.r * (level + 2) / 26, full.g * (level + 2) / 26,
                                           full.b * (level + 2) / 26}
                                     : Rgb{full.r + (250 - full.r) * (level - 23) / 10,
                                           full.g + (250 - full.g) * (level - 23) / 10,
                                           full.b + (250 - full.b) * (level - 23) / 10};
            set_entry(palette, family * 32 + level, c);
        }
    }
    std::uint8_t* runs = chunk(9);
    for (int y = 0; y < 256; ++y)
        for (int run = 0; run < 32; ++run) {
            const int tile_x = run / 4, tile_y = y / 32;
            const int family = (tile_x + 3 * tile_y) & 7;
            // Distance from the tile's centre, in pixels.
            const int dx = (run % 4) * 8 + 4 - 16, dy = y % 32 - 16;
            const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
            const int edge = ax > ay ? ax : ay;
            // A pillow lit from above: brighter on the upper half.
            int level = 16 * (27 - edge) + (dy < 0 ? 48 : -48);
            if (edge >= 15) level = 16 * 3;  // the joint
            level += static_cast<int>(hash_point(7, run, y) % 40) - 20;
            const int index = std::clamp(dithered(level, run, y), 0, 31);
            runs[y * 32 + run] = static_cast<std::uint8_t>(family * 32 + index);
        }
}

void draw_tex_bits()
{
    // Bricks with dark joints, each holding a ring or a diamond, over a
    // light stipple; set bits are the dark ones.
    static std::uint8_t cells[256 * 256];
    Canvas c{cells, 256, 256};
    fill_canvas(c, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (hash_point(11, x, y) % 100 < 7) at(c, x, y) = 1;
    for (int ty = 0; ty < 8; ++ty) {
        const int shift = (ty & 1) * 16;
        fill_rect(c, 0, ty * 32, 256, ty * 32 + 2, 1);
        for (int tx = 0; tx < 8; ++tx) {
            const int left = (tx * 32 + shift) & 255;
            fill_rect(c, left, ty * 32, left + 2, ty * 32 + 32, 1);
            const int cx2 = 2 * (left + 17), cy2 = 2 * (ty * 32 + 17);
            for (int wrap = -512; wrap <= 0; wrap += 512) {
                if ((tx + ty) & 1)
                    fill_ring2(c, cx2 + wrap, cy2, 14, 22, 1);
                else {
                    fill_diamond2(c, cx2 + wrap, cy2, 24, 1);
                    fill_diamond2(c, cx2 + wrap, cy2, 16, 0);
                }
            }
        }
    }
    pack_bits(chunk(7), cells, 256 * 256);
}
