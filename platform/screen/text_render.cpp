/*
 * Draws the text cells into 32-bit pixels. Each cell is two bytes, character then attribute; the
 * glyph's bits choose between the two palette colours the attribute gives, and the cursor's cell
 * gets its lowest rows filled.
 */
#include "platform/screen/text_render.h"

#include "platform/pc/text_screen.h"
#include "platform/screen/text_font.h"

namespace {

constexpr std::uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

void draw_text_screen(const std::uint8_t* cells, int cursor, std::uint32_t* pixels)
{
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const int cell = row * text_columns + column;
            const std::uint8_t* glyph = font_glyph(cells[cell * 2]);
            const std::uint32_t ink = palette[cells[cell * 2 + 1] & 0x0F];
            // Three bits only, so paper comes from the first eight colours: attribute 0x9F gives
            // paper 1, ink 15.
            const std::uint32_t paper = palette[(cells[cell * 2 + 1] >> 4) & 0x07];
            for (int y = 0; y < font_height; ++y) {
                std::uint8_t bits = glyph[y];
                // A cursor value outside the grid matches no cell.
                if (cell == cursor && y >= 14) bits = 0xFF;  // the underline cursor of the colour modes
                std::uint32_t* out =
                    pixels + (row * font_height + y) * text_pixels_wide + column * font_width;
                for (int x = 0; x < font_width; ++x) out[x] = (bits & (0x80 >> x)) ? ink : paper;
            }
        }
    }
}
