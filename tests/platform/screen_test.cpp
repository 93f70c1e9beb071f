// The pieces of the window's screen that need no window: the text screen's
// teletype, the screenshot's block size, and the PNG encoder.
#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/private/png_writer.h"
#include "platform/private/screenshot.h"
#include "platform/private/text_screen.h"

namespace {

// Each cell is two bytes, the character first, hence the factor 2. Trailing blanks are dropped, so
// a row cannot show whether spaces were written at its end; the cursor has to tell that.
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
    struct Case {
        const char* name;
        std::string text;
        std::string row0, row1;
        // The cursor counts cells from the top left corner, row * 80 + column: after "ab\ncd" it
        // is 80 + 2 = 82.
        int cursor;
    };
    // A backspace only moves the cursor, and the next character overwrites: in "ab\bc" the c lands
    // on the b. The tab goes from column 1 to column 8, so b ends at cursor 9.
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
        // The odd byte of a cell is its attribute, which writing text must leave at 0x07.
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

TEST(Screenshot, EveryPixelBecomesAWholeBlockOfA4By3Picture)
{
    struct Case {
        int w, h, block_w, block_h;
    };
    // 320x200 in blocks of 5 by 6 gives 1600x1200. 640x480 needs blocks of 3, as 2 would give only
    // 960 rows, short of the 1200 asked for below.
    const Case cases[] = {{320, 200, 5, 6}, {640, 400, 5, 6}, {320, 400, 5, 3},  {320, 240, 5, 5},
                          {640, 480, 3, 3}, {800, 600, 2, 2}, {1024, 768, 2, 2}, {400, 300, 4, 4}};
    for (const Case& c : cases) {
        const PictureBlock b = screenshot_block(c.w, c.h);
        EXPECT_EQ(b.width, c.block_w) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.block_h) << c.w << "x" << c.h;
        // The 4:3 shape is checked by cross-multiplying, so no rounding can hide an error: 1600 *
        // 3 = 1200 * 4.
        EXPECT_EQ(c.w * b.width * 3, c.h * b.height * 4) << c.w << "x" << c.h;
        EXPECT_GE(c.h * b.height, 1200) << c.w << "x" << c.h;
    }
}

// Every byte value, long runs of zeros of every length around the copy
// lengths' limits, repeated rows and rows that differ: read back by libpng.
TEST(PngWriter, WhatLibpngReadsBackIsWhatWasWritten)
{
    const int w = 700, h = 40;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    // A fixed seed makes the same picture in every run, so a failure can be repeated.
    unsigned state = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 3; ++x) {
            unsigned char v;
            if (y % 4 == 1) {
                v = rgb[(static_cast<std::size_t>(y) - 1) * w * 3 + x];  // a repeated row
            } else if (y % 4 == 2) {
                // Unsigned arithmetic wraps, as this generator needs; the byte is taken from bits
                // 16 to 23 because the lowest bits repeat after a few steps.
                state = state * 1103515245u + 12345u;
                v = static_cast<unsigned char>(state >> 16);  // every byte value
            } else {
                // Evaluated from left to right: the pixel number, divided by the run length 1 + y,
                // then odd or even. In row 3, pixels 0 to 3 are 0 and pixels 4 to 7 are 200.
                v = static_cast<unsigned char>(x / 3 / (1 + y) % 2 ? 200 : 0);  // runs of 1..40 equal pixels
            }
            rgb[static_cast<std::size_t>(y) * w * 3 + x] = v;
        }
    }
    // The process id keeps test programs running at the same time from writing to one file.
    const std::string path = testing::TempDir() + "png_writer_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(write_png(path.c_str(), rgb.data(), w, h));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    // The format must be set after the header is read, which fills in the file's own, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
    std::remove(path.c_str());
    EXPECT_EQ(static_cast<int>(image.width), w);
    EXPECT_EQ(static_cast<int>(image.height), h);
    EXPECT_TRUE(back == rgb);
}

}  // namespace
