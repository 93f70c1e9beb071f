// Scenes 1 and 2: the masked plasma fading in and the banded reveal.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "scenes/frame.h"
#include "scenes/plasma_scenes.h"
#include "scenes/plasma_scenes_reference.h"
#include "scenes/scene_state.h"
#include "tests/common/each_instruction_set.h"
#include "tests/scenes/support/scene_world.h"

namespace {

class PlasmaScenes : public testing::Test {
protected:
    void SetUp() override
    {
        load_synthetic_world();
        // The wave tables are global, so a test that flattens them would change the plasma of
        // later ones; TearDown copies these back.
        std::memcpy(saved_waves[0], wave1, sizeof wave1);
        std::memcpy(saved_waves[1], wave2, sizeof wave2);
        std::memcpy(saved_waves[2], wave3, sizeof wave3);
    }
    void TearDown() override  // some tests bend the wave tables
    {
        std::memcpy(wave1, saved_waves[0], sizeof wave1);
        std::memcpy(wave2, saved_waves[1], sizeof wave2);
        std::memcpy(wave3, saved_waves[2], sizeof wave3);
    }
    std::uint8_t saved_waves[3][256];
};

// Every wave entry w, so that the plasma value is 3w everywhere.
void flatten_waves(std::uint8_t w)
{
    std::memset(wave1, w, sizeof wave1);
    std::memset(wave2, w, sizeof wave2);
    std::memset(wave3, w, sizeof wave3);
}

// The comparisons with the reference on every path the scenes take.
class PlasmaScenePaths : public EachInstructionSet {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base class's, so it has to be called here. The wave tables
        // are not saved, as the tests on this fixture leave them alone.
        EachInstructionSet::SetUp();
        load_synthetic_world();
    }
};

TEST_P(PlasmaScenePaths, IntroMatchesTheReferenceOverItsFrames)
{
    scramble_frame(3);  // the fade runs over pixels the plasma leaves alone, 4th bytes too
    std::string why;
    // The last time, 100303, is the tick before the reveal's first, 100304.
    for (std::int32_t now : {0, 655, 1000, 8192, 16384, 50000, 77777, 100303})
        ASSERT_TRUE(same_as_reference(draw_plasma_intro, draw_plasma_intro_reference, now, why)) << why;
}

TEST_F(PlasmaScenes, IntroLeavesEverythingOutsideTheMaskBlack)
{
    // Steps of 3331 ticks draw 30 frames one after another, so anything a frame leaves outside the
    // mask is caught in that frame or a later one.
    for (std::int32_t now = 655; now < 100304; now += 3331) {
        draw_plasma_intro(now);
        for (int i = 0; i < frame_storage_pixels; ++i) {
            // The picture shows only where the mask's blue byte is exactly 255; the spare pixels
            // must stay black too.
            if (i >= picture_pixels || (mask_a[i] & 0xFFu) != 0xFFu) {
                ASSERT_EQ(frame[i], 0u) << now << " " << i;
            }
        }
    }
}

TEST_F(PlasmaScenes, IntroStartsBlackAndReachesPictureTimesPlasma)
{
    draw_plasma_intro(0);
    for (int i = 0; i < picture_pixels; ++i) ASSERT_EQ(frame[i], 0u) << i;

    flatten_waves(85);          // plasma 255
    draw_plasma_intro(100303);  // factor 254
    for (int i = 0; i < picture_pixels; ++i) {
        if ((mask_a[i] & 0xFFu) != 0xFFu) continue;
        // Each product is cut down in turn, so the order matters: a colour of 200 becomes 200 *
        // 255 >> 8 = 199, then 199 * 254 >> 8 = 197.
        for (int b = 0; b < 3; ++b)
            ASSERT_EQ(colour_byte(frame[i], b), (colour_byte(pic_wide[i], b) * 255 >> 8) * 254 >> 8);
        ASSERT_EQ(colour_byte(frame[i], 3), 0);
    }
}

TEST_P(PlasmaScenePaths, RevealMatchesTheReferenceAcrossTheBands)
{
    std::memset(reveal_layer, 0x5A, sizeof reveal_layer);  // the black hold must clear colour bytes only
    std::string why;
    // The times come in pairs around each change, such as 101327 and 101328, so being one tick
    // early or late is noticed.
    for (std::int32_t now :
         {100304, 101327, 101328, 110000, 124518, 125541, 125542, 149532, 150555, 150556, 190000, 201607})
        ASSERT_TRUE(same_as_reference(draw_plasma_reveal, draw_plasma_reveal_reference, now, why)) << why;
}

INSTANTIATE_FOR_EACH_INSTRUCTION_SET(PlasmaScenePaths);

TEST_F(PlasmaScenes, BandsAreRevealedAtTheirTimes)
{
    const auto row_revealed = [](int row) {
        for (int x = 0; x < screen_width; ++x) {
            const Pixel m = mask_b[row * screen_width + x];
            // Pixels where mask_b is zero are passed over, since they would look the same revealed
            // or not.
            if (m != 0 && reveal_layer[row * screen_width + x] != m) return false;
        }
        return true;
    };
    const auto row_black = [](int row) {
        for (int x = 0; x < screen_width; ++x)
            if (reveal_layer[row * screen_width + x] != 0) return false;
        return true;
    };
    // One tick before the first band the layer must be black in every row. Rows 0 to 69 then
    // appear at 101328, rows 70 to 129 at 125542 and rows 130 to 199 at 150556.
    draw_plasma_reveal(101327);
    for (int row = 0; row < screen_height; ++row) ASSERT_TRUE(row_black(row)) << row;
    draw_plasma_reveal(101328);
    EXPECT_TRUE(row_revealed(0));
    EXPECT_TRUE(row_revealed(69));
    EXPECT_TRUE(row_black(70));
    // Row 70 is the first of the second band and must stay black up to the tick before its time.
    draw_plasma_reveal(125541);
    EXPECT_TRUE(row_black(70));
    draw_plasma_reveal(125542);
    EXPECT_TRUE(row_revealed(70));
    EXPECT_TRUE(row_revealed(129));
    EXPECT_TRUE(row_black(130));
    draw_plasma_reveal(150556);
    EXPECT_TRUE(row_revealed(130));
    EXPECT_TRUE(row_revealed(199));
}

TEST_F(PlasmaScenes, RevealWeightsAddUpTo255)
{
    // With both sources white, the result shows the weights alone: 255 * 255 >> 8 = 254, hence
    // 0xFE in each colour.
    for (int i = 0; i < picture_pixels; ++i) {
        mask_b[i] = 0x00FFFFFFu;
        pic_wide[i] = 0x00FFFFFFu;
    }
    flatten_waves(0);  // plasma 0: all reveal_layer
    // By 150556 all three bands are revealed, so the layer is white everywhere and no row is black
    // for want of time.
    draw_plasma_reveal(150556);
    for (int i = 0; i < picture_pixels; ++i) ASSERT_EQ(frame[i], 0x00FEFEFEu) << i;
    flatten_waves(85);  // plasma 255: all masked picture
    // Now the picture has all the weight, and it is black wherever mask_a is.
    draw_plasma_reveal(150556);
    for (int i = 0; i < picture_pixels; ++i)
        ASSERT_EQ(frame[i], (mask_a[i] & 0xFFu) != 0 ? 0x00FEFEFEu : 0u) << i;
}

TEST_F(PlasmaScenes, ScratchFrameHoldsTheMaskedPicture)
{
    // Setting the byte on every seventh pixel mixes marked and unmarked ones, so both must come
    // out with a fourth byte of zero.
    for (int i = 0; i < picture_pixels; i += 7)
        pic_wide[i] |= 0xAB000000u;  // a 4th byte that must not reach scratch_frame
    draw_plasma_reveal(120000);
    for (int i = 0; i < picture_pixels; ++i)
        ASSERT_EQ(scratch_frame[i], (mask_a[i] & 0xFFu) != 0 ? pic_wide[i] & 0x00FFFFFFu : 0u) << i;
}

}  // namespace
