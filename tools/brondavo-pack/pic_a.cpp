// The planes scene's frame: a riveted steel cockpit with a wide split
// window and three portholes. Pure white (palette entry 255) appears only
// in the windows.
#include <cstdint>

#include "chunks.h"
#include "frame_art.h"
#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

namespace {

constexpr std::uint8_t steel = 0, brass = 1, gasket = 2, lamp = 3;
// Rows are in the order of the constants above. The first two numbers of each row match the
// palette span that make_palette fills for it: steel 0-95, brass 96-143, gasket 144-175, lamp
// 176-207. Move a ramp and its row has to move too.
constexpr Material materials[4] = {
    {0, 96, 46, 26, 72},    // steel
    {96, 48, 26, 36, 40},   // brass
    {144, 32, 10, 8, 24},   // gasket
    {176, 32, 22, 10, 16},  // lamp
};
constexpr std::uint8_t window_index = 255;

void make_palette(std::uint8_t* palette)
{
    // Entries 208 to 254 get no ramp and stay black.
    for (int i = 0; i < 256; ++i) set_entry(palette, i, Rgb{0, 0, 0});
    set_ramp(palette, 0, 47, Rgb{6, 8, 12}, Rgb{100, 110, 126});
    // Starts from the colour that ended the ramp before, so the shade does not jump between
    // entries 47 and 48; the brass pair joins the same way.
    set_ramp(palette, 48, 95, Rgb{100, 110, 126}, Rgb{222, 228, 236});
    set_ramp(palette, 96, 119, Rgb{36, 20, 4}, Rgb{196, 146, 56});
    set_ramp(palette, 120, 143, Rgb{196, 146, 56}, Rgb{254, 232, 164});
    set_ramp(palette, 144, 175, Rgb{4, 4, 6}, Rgb{70, 72, 84});
    set_ramp(palette, 176, 207, Rgb{10, 40, 8}, Rgb{160, 254, 120});
    // The ramps stop at 254 in their brightest channels, which keeps this white distinct from the
    // metalwork.
    set_entry(palette, window_index, Rgb{255, 255, 255});
}

void rivet(FrameLayers l, int x, int y)
{
    // Centre and radius are passed doubled, so 6 means a radius of 3 pixels. Height 130 is the
    // tallest in the layout.
    draw_shape(l, steel, 130, [&](Canvas c, std::uint8_t v) { fill_disc2(c, 2 * x, 2 * y, 6, v); });
}

// Order matters here: shapes are nested from the outside in, each covering the middle of the one
// before, and whatever crosses a window has to come after the cut.
void layout(FrameLayers l)
{
    // Panel seams of the lower plate.
    draw_shape(l, steel, 14, [](Canvas c, std::uint8_t v) {
        fill_rect(c, 0, 165, 320, 167, v);
        fill_rect(c, 36, 165, 38, 200, v);
        fill_rect(c, 282, 165, 284, 200, v);
    });
    // The main window: brass rim, rubber gasket, glass, centre strut.
    // The rim is ridged: low at both edges, high along its middle.
    draw_shape(l, brass, 60, [](Canvas c, std::uint8_t v) { fill_round_rect(c, 22, 10, 298, 157, 31, v); });
    // Each inset leaves a thin margin of the shape below. Along the left side that gives brass at
    // columns 22-23, 24-25 and 26-27 with heights 60, 110 and 80, then gasket at 28-30 and glass
    // from 31.
    draw_shape(l, brass, 110, [](Canvas c, std::uint8_t v) { fill_round_rect(c, 24, 12, 296, 155, 29, v); });
    draw_shape(l, brass, 80, [](Canvas c, std::uint8_t v) { fill_round_rect(c, 26, 14, 294, 153, 28, v); });
    draw_shape(l, gasket, 30, [](Canvas c, std::uint8_t v) { fill_round_rect(c, 28, 16, 292, 151, 26, v); });
    draw_shape(l, keep_pixel, 0,
               [](Canvas c, std::uint8_t v) { fill_round_rect(c, 31, 19, 289, 148, 23, v); });
    // Drawn after the glass is cut, so it closes the middle again and splits the window in two.
    draw_shape(l, steel, 70, [](Canvas c, std::uint8_t v) { fill_rect(c, 155, 12, 165, 155, v); });
    for (int y = 26; y <= 142; y += 29) rivet(l, 160, y);
    // Rivets around the rim.
    for (int x = 40; x <= 280; x += 24) {
        rivet(l, x, 4);
        rivet(l, x, 160);
    }
    for (int y = 28; y <= 140; y += 28) {
        rivet(l, 12, y);
        // Column 307 mirrors column 12 on a picture 320 wide.
        rivet(l, 307, y);
    }
    // Three portholes under it.
    for (int k = 0; k < 3; ++k) {
        // Centres fall at columns 70, 160 and 250, the middle one in line with the strut.
        const int cx2 = 2 * (70 + 90 * k), cy2 = 2 * 182;
        draw_shape(l, brass, 60, [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * 16, v); });
        draw_shape(l, brass, 110, [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * 15, v); });
        draw_shape(l, brass, 80, [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * 13, v); });
        draw_shape(l, gasket, 30, [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * 12, v); });
        draw_shape(l, keep_pixel, 0, [&](Canvas c, std::uint8_t v) { fill_disc2(c, cx2, cy2, 2 * 10, v); });
    }
    // Stamped plate lettering and two pilot lamps.
    draw_shape(l, steel, 12, [](Canvas c, std::uint8_t v) {
        draw_label(c, 92, 169, "DECK", 2, v);
        draw_label(c, 182, 169, "VIEW", 2, v);
    });
    for (int k = 0; k < 2; ++k) {
        // Columns 115 and 205, midway between neighbouring portholes. The doubled radii 11 and 7
        // give half-pixel sizes, 5.5 and 3.5.
        const int x2 = 2 * (115 + 90 * k), y2 = 2 * 190;
        draw_shape(l, gasket, 40, [&](Canvas c, std::uint8_t v) { fill_disc2(c, x2, y2, 11, v); });
        draw_shape(l, lamp, 90, [&](Canvas c, std::uint8_t v) { fill_disc2(c, x2, y2, 7, v); });
    }
}

}  // namespace

void draw_pic_a_with_grain(std::uint8_t* out, int grain_scale)
{
    // The plate starts at height 40, so the seams at 14 and the lettering at 12 read as sunk into
    // it.
    FrameLayers l = clear_frame_layers(steel, 40);
    layout(l);
    paint_frame(out, l, materials, window_index, 0xA11CEu, grain_scale);
}

void draw_pic_a()
{
    make_palette(chunk(10));
    draw_pic_a_with_grain(chunk(11), 16);
}
