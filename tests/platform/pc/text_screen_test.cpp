// The text screen's teletype.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/text_screen.h"

namespace {

// A cell is two bytes, the character first, hence the doubled index. Trailing spaces are dropped,
// so a blank row reads as "" and "Use it? " as "Use it?"; only the cursor shows that last space.
std::string row_text(int row)
{
    std::string out;
    for (int c = 0; c < text_columns; ++c)
        out += static_cast<char>(text_screen_cells()[(row * text_columns + c) * 2]);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void write(const std::string& text)
{
    text_screen_write(text.data(), static_cast<int>(text.size()));
}

TEST(TextScreen, WritesAsTheTeletypeDoes)
{
    // The cursor is a cell index, row times 80 plus column: 82 is row 1, column 2.
    struct Case {
        const char* name;
        std::string text;
        std::string row0, row1;
        int cursor;
    };
    const Case cases[] = {
        {"plain", "Use it? ", "Use it?", "", 8},
        {"line feed starts a new line", "ab\ncd", "ab", "cd", 82},
        {"carriage return goes back", "abc\rX", "Xbc", "", 1},
        {"backspace goes back one", "ab\bc", "ac", "", 2},
        {"tab to the next eighth column", "a\tb", "a       b", "", 9},
        {"the last column wraps", std::string(80, 'x') + "y", std::string(80, 'x'), "y", 81},
    };
    for (const Case& c : cases) {
        text_screen_clear();
        write(c.text);
        EXPECT_EQ(row_text(0), c.row0) << c.name;
        EXPECT_EQ(row_text(1), c.row1) << c.name;
        EXPECT_EQ(text_screen_cursor(), c.cursor) << c.name;
        EXPECT_EQ(text_screen_cells()[1], 0x07) << c.name;
    }
}

TEST(TextScreen, TheBottomLineScrollsTheScreenUp)
{
    text_screen_clear();
    for (int k = 0; k < text_rows + 2; ++k) write("line " + std::to_string(k) + "\n");
    EXPECT_EQ(row_text(0), "line 3");
    EXPECT_EQ(row_text(text_rows - 2), "line 26");
    EXPECT_EQ(row_text(text_rows - 1), "");
    EXPECT_EQ(text_screen_cursor(), (text_rows - 1) * text_columns);
}

}  // namespace
