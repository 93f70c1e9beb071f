// The sparkle sprite and the strip of glyphs.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "canvas.h"
#include "chunks.h"
#include "glyphs.h"
#include "pictures.h"

namespace {

double falloff(double distance, double reach)
{
    const double t = 1.0 - distance / reach;
    return t > 0.0 ? t * t : 0.0;
}

// Brightness of the glint at a pixel centre, dx and dy from its middle.
// Thousands of glints pile up over the strip scene, so it is small: one
// bright pixel with short, thin rays. sqrt is exact in IEEE arithmetic,
// so this is the same on every machine.
double glint(double dx, double dy)
{
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    const double core = 255.0 * falloff(std::sqrt(dx * dx + dy * dy), 1.8);
    const double cross =
        70.0 * falloff(ax, 6.5) * falloff(ay, 0.9) + 70.0 * falloff(ay, 6.5) * falloff(ax, 0.9);
    const double u = (dx + dy) * 0.70710678, v = (dx - dy) * 0.70710678;
    const double diagonal = 40.0 * falloff(std::fabs(u), 4.0) * falloff(std::fabs(v), 0.8) +
                            40.0 * falloff(std::fabs(v), 4.0) * falloff(std::fabs(u), 0.8);
    const double sum = core + cross + diagonal;
    return sum > 255.0 ? 255.0 : sum;
}

}  // namespace

void draw_sprite()
{
    // A cool white four-pointed glint; the scene reads only the blue byte,
    // the other two tint it for anyone looking at the sprite itself.
    std::uint8_t* triples = chunk(5);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int v = static_cast<int>(glint(x - 9, y - 9));
            std::uint8_t* t = triples + 3 * (y * 20 + x);
            t[0] = static_cast<std::uint8_t>(v);
            t[1] = static_cast<std::uint8_t>(v * 7 / 8);
            t[2] = static_cast<std::uint8_t>(v * 3 / 4);
        }
}

void draw_strip()
{
    // Ten 30-row cells of ornaments and the title; the windows read 31 rows
    // from any top row below 300, so rows 300..329 repeat rows 0..29 and
    // the scroll wraps without a seam.
    static std::uint8_t cells[20 * 330];
    Canvas c{cells, 20, 330};
    fill_canvas(c, 0);
    const char* title = "BRONDAVO";
    for (int i = 0; i < 8; ++i) {
        const char letter[2] = {title[i], '\0'};
        draw_bold(c, 2, 30 * (i + 1) + 4, letter, 3, 4, 0, 1);
    }
    // Cell 0: a diamond with its heart; cell 9: an eight-pointed star.
    fill_diamond2(c, 20, 30, 18, 1);
    fill_diamond2(c, 20, 30, 11, 0);
    fill_disc2(c, 20, 30, 4, 1);
    const int sx = 20, sy = 2 * 285;
    fill_capsule2(c, sx - 16, sy, sx + 16, sy, 2, 1);
    fill_capsule2(c, sx, sy - 20, sx, sy + 20, 2, 1);
    fill_capsule2(c, sx - 11, sy - 11, sx + 11, sy + 11, 2, 1);
    fill_capsule2(c, sx - 11, sy + 11, sx + 11, sy - 11, 2, 1);
    fill_disc2(c, sx, sy, 6, 1);
    std::memcpy(cells + 300 * 20, cells, 30 * 20);
    std::uint8_t* triples = chunk(14);
    for (int i = 0; i < 20 * 330; ++i) {
        const std::uint8_t v = cells[i] != 0 ? 0xFF : 0x00;
        triples[3 * i] = triples[3 * i + 1] = triples[3 * i + 2] = v;
    }
}
