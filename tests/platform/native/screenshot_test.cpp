// The screenshot's block size: every pixel a whole block of a 4:3 picture.
#include <gtest/gtest.h>

#include "platform/native/screenshot.h"

namespace {

TEST(Screenshot, EveryPixelBecomesAWholeBlockOfA4By3Picture)
{
    struct Case {
        int w, h, block_w, block_h;
    };
    const Case cases[] = {{320, 200, 5, 6}, {640, 400, 5, 6}, {320, 400, 5, 3},  {320, 240, 5, 5},
                          {640, 480, 3, 3}, {800, 600, 2, 2}, {1024, 768, 2, 2}, {400, 300, 4, 4}};
    for (const Case& c : cases) {
        const PictureBlock b = screenshot_block(c.w, c.h);
        EXPECT_EQ(b.width, c.block_w) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.block_h) << c.w << "x" << c.h;
        EXPECT_EQ(c.w * b.width * 3, c.h * b.height * 4) << c.w << "x" << c.h;
        EXPECT_GE(c.h * b.height, 1200) << c.w << "x" << c.h;
    }
}

}  // namespace
