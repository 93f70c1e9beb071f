/*
 * Draws frames and their labels into one RGB buffer laid out as a grid of equal cells.
 * make_contact_sheet fixes the size and fills the background, sheet_slot turns a frame's index in
 * the run into a cell or -1, and sheet_place copies the frame there and writes its label beneath.
 * Only label pixels are clipped to the sheet; the frame copy is not, so the slot must lie within
 * the count the sheet was made for.
 */
#include "tools/common/contact_sheet.h"

#include <cstdio>
#include <cstring>

#include "tools/common/show_times.h"

namespace {

// Rows of three bits, top first, for each character the labels use.
const std::uint8_t* sheet_glyph(char c)
{
    static const std::uint8_t digits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const std::uint8_t letter_t[5] = {7, 2, 2, 2, 2};
    static const std::uint8_t letter_s[5] = {0, 3, 4, 1, 6};
    static const std::uint8_t equals[5] = {0, 7, 0, 7, 0};
    static const std::uint8_t point[5] = {0, 0, 0, 0, 2};
    static const std::uint8_t minus[5] = {0, 0, 7, 0, 0};  // a T of a times file before the first frame
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == 'T') return letter_t;
    if (c == 's') return letter_s;
    if (c == '=') return equals;
    if (c == '.') return point;
    if (c == '-') return minus;
    return nullptr;
}

void sheet_text(ContactSheet* sheet, int x, int y, const char* text)
{
    for (; *text; ++text, x += 4 * sheet_glyph_scale) {
        const std::uint8_t* glyph = sheet_glyph(*text);
        // A character without a glyph, such as the spaces of the label, still moves x on by one
        // character.
        if (!glyph) continue;
        for (int gy = 0; gy < 5 * sheet_glyph_scale; ++gy)
            for (int gx = 0; gx < 3 * sheet_glyph_scale; ++gx) {
                // Bit 2 of a row is its left pixel. At scale 2, gx 0 and 1 test bit 2, gx 2 and 3
                // bit 1, gx 4 and 5 bit 0.
                if (!(glyph[gy / sheet_glyph_scale] >> (2 - gx / sheet_glyph_scale) & 1)) continue;
                const int px = x + gx, py = y + gy;
                if (px < 0 || py < 0 || px >= sheet->width || py >= sheet->height) continue;
                std::uint8_t* p = &sheet->rgb[(static_cast<std::size_t>(py) * sheet->width + px) * 3];
                p[0] = p[1] = p[2] = 230;
            }
    }
}

}  // namespace

ContactSheet make_contact_sheet(int count)
{
    ContactSheet sheet;
    // The smallest square that holds the frames, less the rows left over: 5 frames give 3 columns
    // and 2 rows, 20 give 5 and 4.
    sheet.columns = 1;
    while (sheet.columns * sheet.columns < count) ++sheet.columns;
    sheet.rows = (count + sheet.columns - 1) / sheet.columns;
    // Each cell carries its own gap on the right, so the one added here is the left margin.
    sheet.width = sheet.columns * sheet_cell_width + sheet_gap;
    sheet.height = sheet.rows * sheet_cell_height + sheet_gap;
    sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 40);
    return sheet;
}

int sheet_slot(std::int64_t index, std::int64_t count)
{
    if (count <= sheet_max_frames) return static_cast<int>(index);
    // Rounding up gives the only slot that can hold this frame, and the next line checks it. Of 50
    // frames, index 5 gives j = 2 and 2 * 50 / 20 = 5, a match; index 6 gives j = 3, which holds
    // frame 7, so -1.
    const std::int64_t j = (index * sheet_max_frames + count - 1) / count;
    return j < sheet_max_frames && j * count / sheet_max_frames == index ? static_cast<int>(j) : -1;
}

void sheet_place(ContactSheet* sheet, int slot, const std::uint8_t* rgb, std::int32_t t)
{
    const int x0 = sheet_gap + (slot % sheet->columns) * sheet_cell_width;
    const int y0 = sheet_gap + (slot / sheet->columns) * sheet_cell_height;
    for (int y = 0; y < screen_height; ++y)
        std::memcpy(&sheet->rgb[(static_cast<std::size_t>(y0 + y) * sheet->width + x0) * 3],
                    rgb + static_cast<std::size_t>(y) * screen_width * 3, screen_width * 3);
    char label[48];
    std::snprintf(label, sizeof label, "T=%d  %.1fs", t, video_seconds(t));
    sheet_text(sheet, x0, y0 + screen_height + 4, label);
}
