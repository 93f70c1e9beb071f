// Scenes 3 and 4: band on black, and the copy of each scene-4 frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "assets/images.h"
#include "scenes/band_fades.h"
#include "scenes/band_fades_reference.h"
#include "scenes/frame.h"
#include "tests/scenes/support/scene_world.h"

namespace {

class BandFades : public testing::Test {
protected:
    void SetUp() override
    {
        load_synthetic_world();
        // A drawing that leaves a pixel unwritten shows up as noise instead of passing on a black
        // frame.
        scramble_frame(5);  // whatever the previous frame showed
    }
};

TEST_F(BandFades, MatchTheReference)
{
    std::string why;
    // The times include both ends of the scene and the neighbouring ticks 230875 and 230876 in its
    // middle; scene 4 below is sampled in the same way.
    for (std::int32_t now : {201608, 216242, 230875, 230876, 239956, 249035})
        ASSERT_TRUE(same_as_reference(draw_band_fade_first, draw_band_fade_first_reference, now, why)) << why;
    for (std::int32_t now : {249036, 265421, 281805, 281806, 291637, 301467})
        ASSERT_TRUE(same_as_reference(draw_band_fade_second, draw_band_fade_second_reference, now, why))
            << why;
}

TEST_F(BandFades, BandSitsOnRow83OnBlack)
{
    draw_band_fade_first(216242);  // factor 159
    // The loop covers the spare pixels after the picture too; their rows lie below 162, so they
    // must be black.
    for (int i = 0; i < frame_storage_pixels; ++i) {
        const int row = i / screen_width;
        if (row < 83 || row > 162) {
            ASSERT_EQ(frame[i], 0u) << i;
            continue;
        }
        // The band's 80 rows start at index 0, so the first pixel of row 83 is band[0].
        const Pixel b = band[i - 83 * screen_width];
        // The product is cut down, not rounded: a colour of 200 gives 200 * 159 >> 8 = 124.
        for (int k = 0; k < 3; ++k) ASSERT_EQ(colour_byte(frame[i], k), colour_byte(b, k) * 159 >> 8) << i;
        ASSERT_EQ(colour_byte(frame[i], 3), 0) << i;
    }
}

TEST_F(BandFades, OnlySceneFourKeepsItsFrame)
{
    // Copied first, so that any write to saved_frame by scene 3 is seen; scene 4 must then replace
    // it with its whole picture.
    const std::vector<Pixel> before(saved_frame, saved_frame + picture_pixels);
    draw_band_fade_first(220000);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), saved_frame));
    draw_band_fade_second(301467);
    EXPECT_EQ(std::memcmp(saved_frame, frame, picture_bytes), 0);
}

}  // namespace
