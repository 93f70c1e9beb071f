/*
 * Lays the decoded images out on one labelled sheet and streams it as a PNG. The drawn chunks are
 * first copied into the pack area and decoded there, then the sheet is repainted and each image is
 * copied in, with its pixels and its label passing through one clipped pixel writer. The sheet and
 * the label strip are static buffers shared by these functions, so two previews cannot be built at
 * once.
 */
#include "preview.h"

#include <cstdint>
#include <cstring>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "canvas.h"
#include "chunks.h"
#include "glyphs.h"
#include "tools/common/png_file.h"

namespace {

// The layout fits these closely: MASK_C ends at column 864 + 320 = 1184 and the textures at row
// 482 + 256 = 738. Anything placed beyond is clipped without an error.
constexpr int sheet_width = 1192, sheet_height = 748;
std::uint8_t sheet[sheet_width * sheet_height * 3];
std::uint8_t label_cells[sheet_width * 16];

void put(int x, int y, std::uint32_t pixel)
{
    if (x < 0 || y < 0 || x >= sheet_width || y >= sheet_height) return;
    std::uint8_t* p = sheet + 3 * (y * sheet_width + x);
    p[0] = static_cast<std::uint8_t>(pixel >> 16);  // red
    p[1] = static_cast<std::uint8_t>(pixel >> 8);   // green
    p[2] = static_cast<std::uint8_t>(pixel);        // blue
}

void label(int x, int y, const char* text)
{
    Canvas c{label_cells, sheet_width, 16};
    // The strip is reused, so the previous text has to be wiped; only its set cells are copied,
    // which leaves the background showing between letters.
    fill_canvas(c, 0);
    draw_label(c, 0, 1, text, 2, 1);
    for (int ly = 0; ly < 16; ++ly)
        for (int lx = 0; lx < sheet_width - x; ++lx)
            if (at(c, lx, ly) != 0) put(x + lx, y + ly, 0x00E0E0C8);
}

// An image at (x, y), each pixel drawn as a scale x scale block, with its
// label above it.
void place(int x, int y, const char* name, const Pixel* image, int width, int height, int scale)
{
    // The label strip is 16 rows high, so starting 18 above leaves a 2-row gap.
    label(x, y - 18, name);
    // At scale 3, output columns 0 to 2 read source column 0 and columns 3 to 5 read column 1.
    for (int iy = 0; iy < height * scale; ++iy)
        for (int ix = 0; ix < width * scale; ++ix)
            put(x + ix, y + iy, image[(iy / scale) * width + ix / scale] & 0x00FFFFFFu);
}

}  // namespace

void decode_drawn_chunks()
{
    // The show's own decode plan, over a copy of the unpacked chunks.
    std::memcpy(pack_area, unpacked_pack, pack_unpacked_size);
    decode_assets();
}

bool write_preview(std::FILE* file)
{
    decode_drawn_chunks();
    for (int i = 0; i < sheet_width * sheet_height; ++i) {
        sheet[3 * i] = 28;
        sheet[3 * i + 1] = 28;
        sheet[3 * i + 2] = 36;
    }
    place(8, 26, "MASK_A", mask_a, 320, 200, 1);
    place(336, 26, "PIC_WIDE", pic_wide, 320, 200, 1);
    place(664, 26, "MASK_B", mask_b, 320, 200, 1);
    place(1000, 26, "STRIP", strip, strip_width, strip_height, 1);
    // Only the upper half of the strip is enlarged.
    place(1080, 26, "x2", strip, strip_width, strip_height / 2, 2);
    place(8, 254, "PIC_C", pic_c, 320, 200, 1);
    place(336, 254, "PIC_B", pic_b, 320, 200, 1);
    place(664, 254, "PIC_A", pic_a, 320, 200, 1);
    place(8, 482, "BAND", band, band_width, band_height, 1);
    place(8, 590, "LOGO", logo, logo_width, logo_height, 1);
    place(62, 590, "x3", logo, logo_width, logo_height, 3);
    place(210, 590, "SPRITE", sprite, sprite_width, sprite_height, 1);
    place(236, 630, "x4", sprite, sprite_width, sprite_height, 4);
    place(336, 482, "TEX_BITS", tex_bits, 256, 256, 1);
    place(600, 482, "TEX_WIDE", tex_wide, 256, 256, 1);
    place(864, 482, "MASK_C", mask_c, 320, 200, 1);
    return write_png_stream(file, {sheet, sheet_width, sheet_height});
}
