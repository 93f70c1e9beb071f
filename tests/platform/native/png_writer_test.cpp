// The PNG encoder of the window's screenshots, read back by libpng.
#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/native/png_writer.h"

namespace {

// Every byte value, long runs of zeros of every length around the copy
// lengths' limits, repeated rows and rows that differ: read back by libpng.
TEST(PngWriter, WhatLibpngReadsBackIsWhatWasWritten)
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
    const std::string path = testing::TempDir() + "png_writer_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(write_png(path.c_str(), rgb.data(), w, h));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
    std::remove(path.c_str());
    EXPECT_EQ(static_cast<int>(image.width), w);
    EXPECT_EQ(static_cast<int>(image.height), h);
    EXPECT_TRUE(back == rgb);
}

}  // namespace
