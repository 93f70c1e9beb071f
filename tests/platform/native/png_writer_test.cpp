// The PNG encoder of the window's screenshots, read back by libpng: the
// picture with every pixel an exact block, smaller than the fixed-Huffman
// writer it replaced made it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/native/png_writer.h"
#include "tests/platform/support/window_pictures.h"
#include "tools/common/headless_show.h"
#include "tools/common/show_times.h"

namespace {

// Writes through write_png_blocks and reads back with libpng; the file's size in `bytes`.
Picture round_trip(const std::vector<unsigned char>& rgb, int w, int h, int bw, int bh, long* bytes = nullptr)
{
    const std::string path = testing::TempDir() + "png_writer_" + std::to_string(getpid()) + ".png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(write_png_blocks(fileno(f), rgb.data(), w, h, bw, bh));
    std::fclose(f);
    Picture back;
    EXPECT_TRUE(read_png(path, &back)) << "libpng does not read " << path;
    if (bytes) {
        std::FILE* g = std::fopen(path.c_str(), "rb");
        std::fseek(g, 0, SEEK_END);
        *bytes = std::ftell(g);
        std::fclose(g);
    }
    std::remove(path.c_str());
    return back;
}

std::vector<unsigned char> blocks_of(const std::vector<unsigned char>& rgb, int w, int h, int bw, int bh)
{
    std::vector<unsigned char> big(static_cast<std::size_t>(w) * bw * h * bh * 3);
    for (int y = 0; y < h * bh; ++y)
        for (int x = 0; x < w * bw; ++x)
            for (int c = 0; c < 3; ++c)
                big[(static_cast<std::size_t>(y) * w * bw + x) * 3 + c] =
                    rgb[(static_cast<std::size_t>(y / bh) * w + x / bw) * 3 + c];
    return big;
}

// Every byte value, runs of equal pixels, repeated rows and rows that
// differ, at the blocks the screenshots use and at none: read back by libpng.
TEST(PngWriter, WhatLibpngReadsBackIsTheBlockPicture)
{
    const int w = 700, h = 40;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    unsigned state = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 3; ++x) {
            unsigned char v;
            if (y % 4 == 1) {
                v = rgb[(static_cast<std::size_t>(y) - 1) * w * 3 + x];  // a repeated row
            } else if (y % 4 == 2) {
                state = state * 1103515245u + 12345u;
                v = static_cast<unsigned char>(state >> 16);  // every byte value
            } else {
                v = static_cast<unsigned char>(x / 3 / (1 + y) % 2 ? 200 : 0);  // runs of 1..40 equal pixels
            }
            rgb[static_cast<std::size_t>(y) * w * 3 + x] = v;
        }
    }
    struct Block {
        int w, h;
    };
    for (const Block b : {Block{1, 1}, Block{5, 6}, Block{5, 3}, Block{3, 3}, Block{2, 1}}) {
        SCOPED_TRACE(std::to_string(b.w) + "x" + std::to_string(b.h));
        const Picture back = round_trip(rgb, w, h, b.w, b.h);
        EXPECT_EQ(back.width, w * b.w);
        EXPECT_EQ(back.height, h * b.h);
        EXPECT_TRUE(back.rgb == blocks_of(rgb, w, h, b.w, b.h));
    }
}

TEST(PngWriter, RefusesWhatItCannotWrite)
{
    std::vector<unsigned char> rgb(820 * 3, 7);
    errno = 0;
    EXPECT_FALSE(write_png_blocks(1, rgb.data(), 820, 1, 5, 1)) << "4100 pixels wide";
    EXPECT_EQ(errno, EINVAL);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    std::signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(write_png_blocks(ends[1], rgb.data(), 820, 1, 1, 1));
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}

// Show frames as F12 saves them (5x6 blocks, 1600x1200): decoded equal, and
// at most two thirds of the size the fixed-Huffman writer made of the same
// frames (its sizes, measured when it was replaced, for the frames of a
// 1 fps clock at 5, 50, 80, 95 and 120 s).
TEST(PngWriter, ShowFramesAreSmallerThanTheFixedHuffmanWritersAndExact)
{
    std::string error;
    if (!start_headless_show(BRONDAVO_BINARY_DIR "/brondavo.dat", 32, &error)) GTEST_SKIP() << error;
    struct Frame {
        int second;
        long fixed_huffman_bytes;
    };
    const Frame frames[] = {{5, 115164}, {50, 264787}, {80, 309610}, {95, 211133}, {120, 279680}};
    std::vector<unsigned char> rgb(rgb_frame_bytes);
    for (std::int64_t k = 0, next = 0; next < static_cast<std::int64_t>(std::size(frames)); ++k) {
        render_frame_rgb(frame_time(k, 1), 32, rgb.data());  // every frame, as the show draws them
        if (k != frames[next].second) continue;
        SCOPED_TRACE(std::to_string(k) + " s");
        long bytes = 0;
        const Picture back = round_trip(rgb, 320, 200, 5, 6, &bytes);
        EXPECT_TRUE(back.rgb == blocks_of(rgb, 320, 200, 5, 6));
        EXPECT_LE(bytes * 3, frames[next].fixed_huffman_bytes * 2) << bytes << " bytes";
        ++next;
    }
}

}  // namespace
