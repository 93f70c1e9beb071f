// The strip scene's backdrop: a night sky over violet mountains and a neon
// floor, crossed by a control panel whose six slots hold the strip windows,
// with a gold ring emblem at the top (it becomes the logo) and a dark plaque
// at the lower left where the logo shimmers.
#include <algorithm>
#include <cstdint>

#include "chunks.h"
#include "frame_art.h"
#include "glyphs.h"
#include "palette.h"
#include "pictures.h"
#include "rng.h"
#include "shading.h"

namespace {

constexpr int sky_first = 0, sky_levels = 64;
constexpr int floor_line_first = 128, floor_line_levels = 32;
constexpr int floor_first = 160, floor_levels = 32;
constexpr int gold_first = 192, gold_levels = 40;
constexpr int star_first = 232, star_levels = 16;
constexpr std::uint8_t halo_index = 248, rim_index = 252, slot_index = 253;

constexpr int horizon = 152;
constexpr int window_columns[6] = {47, 87, 127, 167, 207, 250};
constexpr int window_top = 106, window_bottom = 137;  // exclusive
// The emblem's window, which the show cuts out as the logo.
constexpr int emblem_x0 = 135, emblem_y0 = 3, emblem_x1 = 181, emblem_y1 = 47;

constexpr std::uint8_t panel = 0, plaque = 1;
constexpr Material materials[2] = {
    {64, 64, 30, 24, 40},  // panel steel
    {64, 64, 8, 18, 20},   // plaque: the same steel, darker
};

std::uint8_t shape_cells[320 * 200];

void make_palette(std::uint8_t* palette)
{
    for (int i = 0; i < 256; ++i) set_entry(palette, i, Rgb{0, 0, 0});
    set_ramp(palette, 0, 39, Rgb{2, 2, 14}, Rgb{44, 14, 74});
    set_ramp(palette, 40, 63, Rgb{44, 14, 74}, Rgb{170, 50, 112});
    set_ramp(palette, 64, 95, Rgb{6, 6, 14}, Rgb{84, 80, 116});
    set_ramp(palette, 96, 127, Rgb{84, 80, 116}, Rgb{206, 204, 226});
    set_ramp(palette, floor_line_first, floor_line_first + floor_line_levels - 1, Rgb{30, 4, 50},
             Rgb{90, 230, 255});
    set_ramp(palette, floor_first, floor_first + floor_levels - 1, Rgb{2, 0, 8}, Rgb{46, 10, 58});
    set_ramp(palette, gold_first, gold_first + 19, Rgb{150, 96, 26}, Rgb{240, 190, 80});
    set_ramp(palette, gold_first + 20, gold_first + gold_levels - 1, Rgb{240, 190, 80}, Rgb{255, 248, 214});
    set_ramp(palette, star_first, star_first + star_levels - 1, Rgb{50, 50, 70}, Rgb{250, 250, 255});
    set_ramp(palette, halo_index, halo_index + 3, Rgb{30, 10, 50}, Rgb{70, 30, 90});
    set_entry(palette, rim_index, Rgb{200, 200, 146});
    set_entry(palette, slot_index, Rgb{0, 0, 0});
}

bool in_emblem_window(int x, int y)
{
    return x >= emblem_x0 - 4 && x < emblem_x1 + 4 && y < emblem_y1 + 4;
}

int mountain_top(int x)
{
    return 86 + wave(x * 3 + 100) / 48 + wave(x * 11) / 120 + wave(x * 29 + 40) / 400;
}

void draw_landscape(std::uint8_t* out)
{
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            std::uint8_t index;
            if (y < horizon && y < mountain_top(x)) {
                // Sky: deepening upwards, with faint bands of aurora.
                int level = y * sky_levels * 16 / 100 + wave(x * 2 + y * 9) / 40;
                level += static_cast<int>(hash_point(31, x, y) % 24) - 12;
                index = clamp_level(sky_first, sky_levels, dithered(std::max(level, 0), x, y));
                const std::uint32_t h = hash_point(32, x, y);
                if (y < 100 && h % 1000 < 9 && !in_emblem_window(x, y))
                    index = clamp_level(star_first, star_levels, static_cast<int>((h >> 12) % 16));
            } else if (y < horizon) {
                // Mountains: dark against the sky, lighter on their crests.
                const int depth = y - mountain_top(x);
                int level = 16 * (14 - depth / 6) + wave(x * 40 + depth * 30) / 128 +
                            static_cast<int>(hash_point(33, x, y) % 48) - 24;
                if (depth < 2) level = 16 * 60;  // the moonlit crest
                index = clamp_level(sky_first, sky_levels, dithered(std::max(level, 0), x, y));
            } else {
                // Floor: a perspective grid glowing brighter towards us.
                const int dy = y - horizon + 2;
                const int z = 4096 / dy, z_next = 4096 / (dy + 1);
                const int wx = (x - 160) * z, wx_next = (x + 1 - 160) * z;
                const bool row_line = z / 48 != z_next / 48;
                const bool column_line = (wx >> 11) != (wx_next >> 11);
                if (row_line || column_line)
                    index = clamp_level(floor_line_first, floor_line_levels, (y - horizon) * 32 / 48 + 8);
                else
                    index = clamp_level(
                        floor_first, floor_levels,
                        dithered(16 * (y - horizon) * 28 / 48 + static_cast<int>(hash_point(34, x, y) % 48),
                                 x, y));
            }
            out[y * 320 + x] = index;
        }
}

void draw_emblem(std::uint8_t* out)
{
    // A ring around a monogram, lit from the top left; every pixel of it is
    // bright enough for the logo threshold, the halo around it is not.
    Canvas c{shape_cells, 320, 200};
    fill_canvas(c, 0);
    const int cx2 = emblem_x0 + emblem_x1, cy2 = emblem_y0 + emblem_y1;
    fill_ring2(c, cx2, cy2, 2 * 21, 2 * 25, 2);
    fill_ring2(c, cx2, cy2, 2 * 16, 2 * 21, 1);
    draw_bold(c, 148, 12, "B", 4, 5, 0, 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 120; x < 200; ++x) {
            const std::uint8_t v = at(c, x, y);
            if (v == 2) {
                out[y * 320 + x] = static_cast<std::uint8_t>(halo_index + (hash_point(35, x, y) & 3));
            } else if (v == 1) {
                const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                const int level = 16 * 24 - (dx + dy) * 6 + static_cast<int>(hash_point(36, x, y) % 32);
                out[y * 320 + x] = clamp_level(gold_first, gold_levels, dithered(std::max(level, 0), x, y));
            }
        }
}

void shape(FrameLayers l, std::uint8_t material, std::uint8_t height, auto draw)
{
    draw(l.materials, material);
    draw(l.heights, height);
}

void draw_panel(std::uint8_t* out)
{
    FrameLayers l = clear_frame_layers(keep_pixel, 0);
    shape(l, panel, 60, [](Canvas c, std::uint8_t v) { fill_rect(c, 0, 97, 320, 146, v); });
    shape(l, panel, 80, [](Canvas c, std::uint8_t v) {
        fill_rect(c, 0, 99, 320, 101, v);
        fill_rect(c, 0, 142, 320, 144, v);
    });
    // The logo's socket: a ridged ring around a dark face, centred on
    // the logo's place (columns 20-65, rows 136-179).
    shape(l, panel, 70, [](Canvas c, std::uint8_t v) { fill_disc2(c, 86, 316, 2 * 29, v); });
    shape(l, panel, 110, [](Canvas c, std::uint8_t v) { fill_disc2(c, 86, 316, 2 * 27, v); });
    shape(l, panel, 80, [](Canvas c, std::uint8_t v) { fill_disc2(c, 86, 316, 2 * 25, v); });
    shape(l, plaque, 20, [](Canvas c, std::uint8_t v) { fill_disc2(c, 86, 316, 2 * 24, v); });
    for (int column : window_columns)
        shape(l, panel, 24, [&](Canvas c, std::uint8_t v) {
            fill_round_rect(c, column - 4, window_top - 4, column + 24, window_bottom + 4, 3, v);
        });
    for (int x = 8; x < 320; x += 40)
        for (int y : {104, 139})
            shape(l, panel, 110,
                  [&](Canvas c, std::uint8_t v) { fill_disc2(c, 2 * x + 1, 2 * y + 1, 4, v); });
    shape(l, panel, 40, [](Canvas c, std::uint8_t v) { draw_label(c, 281, 112, "S5", 2, v); });
    const Field f = soften_heights(l);
    paint_materials(Canvas{out, 320, 200}, l.materials, f, materials, 0xC0DEu, 16);
    // Cream rims as bright as the strip's light, and the slots themselves.
    for (int column : window_columns) {
        Canvas picture{out, 320, 200};
        fill_rect(picture, column - 1, window_top - 1, column + 21, window_bottom + 1, rim_index);
        fill_rect(picture, column, window_top, column + 20, window_bottom, slot_index);
    }
}

}  // namespace

void draw_pic_c()
{
    make_palette(chunk(17));
    std::uint8_t* out = chunk(18);
    draw_landscape(out);
    draw_emblem(out);
    draw_panel(out);
}
