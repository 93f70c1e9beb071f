/*
 * Each byte either moves the cursor or is stored with its attribute at the cursor's cell in
 * conventional memory. Filling the last column wraps at once and a new line on the bottom row
 * scrolls, so the cursor is inside the screen after every byte. Clearing blanks the cells and
 * homes the cursor.
 */
#include "platform/pc/text_screen.h"

#include <cstring>

#include "platform/pc/machine.h"

namespace {

constexpr std::uint8_t grey_on_black = 0x07;
int column = 0;
int row = 0;

std::uint8_t* cells()
{
    return conventional_memory + text_memory_address;
}

void blank(int from_cell, int count)
{
    for (int k = from_cell; k < from_cell + count; ++k) {
        cells()[k * 2] = ' ';
        cells()[k * 2 + 1] = grey_on_black;
    }
}

void new_line()
{
    column = 0;
    if (++row < text_rows) return;
    row = text_rows - 1;
    std::memmove(cells(), cells() + text_columns * 2, (text_rows - 1) * text_columns * 2);
    blank((text_rows - 1) * text_columns, text_columns);
}

void put(unsigned char c)
{
    switch (c) {
        case '\n':
            new_line();
            return;
        case '\r':
            column = 0;
            return;
        case '\b':
            if (column > 0) --column;
            return;
        case '\t':
            // Writes at least one space: column 8 goes on to 16, and from 77 the wrap to column 0
            // ends the loop.
            do put(' ');
            while (column % 8 != 0);
            return;
        case '\a':
            return;
        default:
            break;
    }
    const int at = row * text_columns + column;
    cells()[at * 2] = c;
    cells()[at * 2 + 1] = grey_on_black;
    if (++column == text_columns) new_line();
}

}  // namespace

void text_screen_write(const char* bytes, int count)
{
    for (int k = 0; k < count; ++k) put(static_cast<unsigned char>(bytes[k]));
}

void text_screen_clear()
{
    blank(0, text_columns * text_rows);
    column = row = 0;
}

int text_screen_cursor()
{
    return row * text_columns + column;
}

const std::uint8_t* text_screen_cells()
{
    return cells();
}
