// The three 320x200 bitmaps.
#include <cstdint>

#include "bits.h"
#include "canvas.h"
#include "chunks.h"
#include "glyphs.h"
#include "pictures.h"

namespace {

std::uint8_t cells[320 * 200];

Canvas clear_cells()
{
    Canvas c{cells, 320, 200};
    fill_canvas(c, 0);
    return c;
}

void centred_bold(Canvas c, int y, const char* text, int cell, int dot2, int gap)
{
    draw_bold(c, (320 - bold_width(text, cell, gap)) / 2, y, text, cell, dot2, gap, 1);
}

}  // namespace

void draw_mask_a()
{
    // The title on two lines, heavy enough to carry the plasma.
    Canvas c = clear_cells();
    centred_bold(c, 6, "BRON", 13, 15, 11);
    centred_bold(c, 103, "DAVO", 13, 15, 11);
    pack_bits(chunk(1), cells, 320 * 200);
}

void draw_mask_b()
{
    Canvas c = clear_cells();
    // Band 1 (rows 0-69): the title.
    centred_bold(c, 14, "BRONDAVO", 6, 8, 6);
    // Band 2 (rows 70-129): a chain of diamonds around a ring.
    fill_capsule2(c, 2 * 6, 2 * 100, 2 * 314, 2 * 100, 4, 1);
    for (int k = 1; k <= 4; ++k) {
        const int dx = 30 + 34 * k;
        const int r2 = 2 * (15 - 2 * k);
        for (int side = -1; side <= 1; side += 2) {
            fill_diamond2(c, 2 * (160 + side * dx), 2 * 100, r2, 1);
            fill_diamond2(c, 2 * (160 + side * dx), 2 * 100, r2 - 8, 0);
            fill_disc2(c, 2 * (160 + side * dx), 2 * 100, 4, 1);
        }
    }
    fill_ring2(c, 320, 200, 2 * 19, 2 * 27, 1);
    fill_diamond2(c, 320, 200, 2 * 14, 1);
    // Band 3 (rows 130-199): a line of lettering.
    centred_bold(c, 150, "NINE SCENES", 4, 6, 5);
    pack_bits(chunk(4), cells, 320 * 200);
}

void draw_mask_c()
{
    // One line per stripe window of the closing scene (rows 0-34, then
    // 30-row windows from row 35 on).
    static constexpr const char* lines[6] = {"BRONDAVO",    "NINE SCENES", "ONE CLOCK",
                                             "MUSIC IN XM", "THANKS FOR",  "WATCHING"};
    static constexpr int tops[6] = {7, 39, 69, 99, 129, 159};
    Canvas c = clear_cells();
    for (int i = 0; i < 6; ++i) {
        centred_bold(c, tops[i], lines[i], 3, 4, 5);
        // Fine hairlines framing each window's line of type.
        for (int x = 4; x < 316; x += 2) {
            at(c, x, tops[i] - 3) = 1;
            at(c, x + 1, tops[i] + 24) = 1;
        }
    }
    pack_bits(chunk(6), cells, 320 * 200);
}
