/*
 * Draws text from a built-in table of small cell patterns, in two styles. draw_label fills a
 * square block for each lit cell, while draw_bold puts a disc on each lit cell and joins
 * neighbours with thick strokes. Both ask glyph_cell whether a cell is lit, which looks the
 * character up through find_glyph. The width functions use the same spacing as their drawing
 * partners, so a caller can centre text; a change to one must be made in the other.
 */
#include "glyphs.h"

#include <cstring>

namespace {

struct Glyph {
    char ch;
    const char* rows[glyph_rows];
};

// Drawn for this program: '#' is a lit cell.
constexpr Glyph glyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"###  ", "#  # ", "#   #", "#   #", "#   #", "#  # ", "###  "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'x', {"     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
};

// Searches the table from the start and returns null for a character without an entry, a space
// included. Such a character draws nothing but still takes up its full width.
const Glyph* find_glyph(char ch)
{
    // Lower case shares the capitals' shapes, except 'x', which has a smaller glyph of its own.
    if (ch >= 'a' && ch <= 'z' && ch != 'x') ch = static_cast<char>(ch - 'a' + 'A');
    for (const Glyph& g : glyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

}  // namespace

// Answers false outside the grid, so draw_bold can probe the cells right of, left of and below an
// edge cell without checks of its own.
bool glyph_cell(char ch, int col, int row)
{
    if (col < 0 || col >= glyph_columns || row < 0 || row >= glyph_rows) return false;
    const Glyph* g = find_glyph(ch);
    return g != nullptr && g->rows[row][col] == '#';
}

void draw_label(Canvas c, int x, int y, const char* text, int scale, std::uint8_t value)
{
    for (int i = 0; text[i] != '\0'; ++i) {
        // Five columns and one blank make a pitch of six cells: at scale 2 the fourth character
        // starts 36 pixels after x.
        const int left = x + i * 6 * scale;
        for (int row = 0; row < glyph_rows; ++row)
            for (int col = 0; col < glyph_columns; ++col)
                if (glyph_cell(text[i], col, row))
                    fill_rect(c, left + col * scale, y + row * scale, left + (col + 1) * scale,
                              y + (row + 1) * scale, value);
    }
}

// Leaves out the blank column after the last character: two characters at scale 2 take (12 - 1) *
// 2 = 22 pixels. Empty text has to be caught, as the formula would give a negative width.
int label_width(const char* text, int scale)
{
    const int n = static_cast<int>(std::strlen(text));
    return n == 0 ? 0 : (6 * n - 1) * scale;
}

// Here cell and gap are in pixels but dot2 is a radius in half pixels. With dot2 above cell the
// strokes overhang the grid by (dot2 - cell) / 2 pixels a side: 1 for a cell of 7 and a dot2 of 9.
// The overlapping discs and strokes all write the same value, so their order within a call does
// not matter.
void draw_bold(Canvas c, int x, int y, const char* text, int cell, int dot2, int gap, std::uint8_t value)
{
    for (int i = 0; text[i] != '\0'; ++i) {
        const char ch = text[i];
        const int left = x + i * (glyph_columns * cell + gap);
        // The middle of a cell in doubled units, as the fill functions expect: with left 0 and
        // cell 7, column 1 gives 21, which is 10.5 pixels.
        auto cx = [&](int col) { return 2 * (left + col * cell) + cell; };
        auto cy = [&](int row) { return 2 * (y + row * cell) + cell; };
        for (int row = 0; row < glyph_rows; ++row)
            for (int col = 0; col < glyph_columns; ++col) {
                if (!glyph_cell(ch, col, row)) continue;
                // The disc is needed for a lit cell with no neighbour to join, such as the dot of
                // '!'.
                fill_disc2(c, cx(col), cy(row), dot2, value);
                // Looking only right and down is enough, because the left and upper neighbours
                // have already drawn their strokes to this cell.
                if (glyph_cell(ch, col + 1, row))
                    fill_capsule2(c, cx(col), cy(row), cx(col + 1), cy(row), dot2, value);
                // The diagonal test after this skips pairs already linked through a lit cell
                // beside or below. In 'X', row 1 column 0 joins row 2 column 1 because both cells
                // between them are blank.
                if (glyph_cell(ch, col, row + 1))
                    fill_capsule2(c, cx(col), cy(row), cx(col), cy(row + 1), dot2, value);
                // Diagonals join only where no square corner already does.
                for (int side = -1; side <= 1; side += 2)
                    if (glyph_cell(ch, col + side, row + 1) && !glyph_cell(ch, col + side, row) &&
                        !glyph_cell(ch, col, row + 1))
                        fill_capsule2(c, cx(col), cy(row), cx(col + side), cy(row + 1), dot2, value);
            }
    }
}

// Measures the cell grid without the gap after the last character: eight characters with cell 7
// and gap 4 give 8 * 39 - 4 = 308. The overhang of thick strokes is not included, so callers must
// leave room for it.
int bold_width(const char* text, int cell, int gap)
{
    const int n = static_cast<int>(std::strlen(text));
    return n == 0 ? 0 : n * (glyph_columns * cell + gap) - gap;
}
