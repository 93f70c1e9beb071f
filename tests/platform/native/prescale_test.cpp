// The display's prescale against its definition, over the blocks the window
// uses (the show's 320x200 and the text screen's 640x400 at each size of
// window) and the edges of the vector stores: blocks narrower and wider than
// a vector, rows of one pixel, rows with and without padding. The result is
// checked whole, so a store past a block's row shows as a changed byte of
// the padding, and past the picture's end (no padding) as a sanitizer error.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/native/prescale.h"
#include "platform/native/prescale_reference.h"

namespace {

struct Case {
    int width;
    int height;
    int block_x;
    int block_y;
    int padding_pixels;  // at the end of every row of the result
};

const Case cases[] = {
    {320, 200, 2, 3, 0},   // 640x480
    {320, 200, 4, 5, 0},   // 1280x960
    {320, 200, 5, 6, 0},   // 1600x1200, exact
    {320, 200, 9, 11, 0},  // 2880x2160
    {640, 400, 1, 2, 0},   // the text screen at 640x480
    {640, 400, 2, 3, 16},  // at 1280x960, rows padded
    {1, 1, 1, 1, 0},      {1, 3, 7, 2, 0},  {3, 2, 3, 1, 5},
    {5, 4, 8, 2, 0},      {7, 3, 13, 4, 3}, {17, 2, 6, 1, 0},
};

class Prescale : public testing::TestWithParam<Case> {};

TEST_P(Prescale, EqualsTheDefinitionAndWritesNothingOutsideTheBlocks)
{
    const Case c = GetParam();
    std::mt19937 random(static_cast<unsigned>(c.width * 131 + c.block_x * 17 + c.block_y));
    const int from_pitch = c.width + 3;  // the source padded too, so its rows are found by pitch
    std::vector<std::uint32_t> source(static_cast<std::size_t>(from_pitch) * c.height);
    for (std::uint32_t& v : source) v = static_cast<std::uint32_t>(random());
    const int to_width = c.width * c.block_x + c.padding_pixels;
    const std::size_t to_pixels = static_cast<std::size_t>(to_width) * c.height * c.block_y;
    std::vector<std::uint32_t> fast(to_pixels, 0xDEADBEEF), reference(to_pixels, 0xDEADBEEF);
    const Pixels32 from{source.data(), c.width, c.height, from_pitch * 4};
    prescale(from, Pixels32{fast.data(), to_width, c.height * c.block_y, to_width * 4}, c.block_x, c.block_y);
    prescale_reference(from, Pixels32{reference.data(), to_width, c.height * c.block_y, to_width * 4},
                       c.block_x, c.block_y);
    for (std::size_t k = 0; k < to_pixels; ++k)
        ASSERT_EQ(fast[k], reference[k]) << "pixel " << k % to_width << "," << k / to_width;
}

INSTANTIATE_TEST_SUITE_P(Blocks, Prescale, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                             const Case& c = param_info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "_by_" +
                                    std::to_string(c.block_x) + "x" + std::to_string(c.block_y) +
                                    (c.padding_pixels ? "_padded" : "");
                         });

}  // namespace
