// Scene 5: strip windows, the opening cross-fade, sparkles and the logo.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/images.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"
#include "scenes/sparkle_random.h"
#include "scenes/strip_scene.h"
#include "scenes/strip_scene_reference.h"
#include "tests/scenes/support/scene_world.h"

namespace {

// Each test gets fresh images and scene state, because sparkles_placed, sparkle_layer and the
// generator carry over from frame to frame.
class StripScene : public testing::Test {
protected:
    void SetUp() override { load_synthetic_world(); }
};

// True when frame pixel (x, y) is inside one of the six strip windows.
bool in_window(int x, int y)
{
    if (y < 106 || y > 136) return false;
    if (x >= 250 && x <= 269) return true;
    // Five windows stand 40 apart and 20 wide from x = 47: 66 gives 19 and is inside, 67 gives 20
    // and is not. The sixth, at 250, is off that pitch and is tested above.
    return x >= 47 && x <= 226 && (x - 47) % 40 < 20;
}

TEST_F(StripScene, MatchesTheReferenceThroughTheScene)
{
    std::string why;
    for (std::int32_t now = 301468; now < 502987; now += 1499)
        ASSERT_TRUE(same_as_reference(draw_strip_scene, draw_strip_scene_reference, now, why)) << why;
    // 403062 is the first tick whose sparkle target is 1, as 15 * 7000 / 99940 = 1, and 483326 the
    // first with the logo. Stepping back to 403047 also covers a target below sparkles_placed.
    for (std::int32_t now : {403047, 403062, 483325, 483326, 502986})
        ASSERT_TRUE(same_as_reference(draw_strip_scene, draw_strip_scene_reference, now, why)) << why;
}

TEST_F(StripScene, OpensWithSavedFrameAndEndsTheFadeOnTime)
{
    draw_strip_scene(301468);  // weight 0: saved_frame times 255/256
    // Rounding down costs every nonzero byte one: 200 * 255 >> 8 is 199.
    for (int i = 0; i < picture_pixels; ++i)
        for (int b = 0; b < 3; ++b)
            ASSERT_EQ(colour_byte(frame[i], b), colour_byte(saved_frame[i], b) * 255 >> 8) << i;

    draw_strip_scene(327680);  // no cross-fade any more
    for (int i = 0; i < picture_pixels; ++i)
        if (!in_window(i % screen_width, i / screen_width)) {
            ASSERT_EQ(frame[i], pic_c[i]) << i;
        }
}

TEST_F(StripScene, WindowsShowTheStripAtTheirSpeeds)
{
    for (int i = 0; i < strip_width * strip_height; i += 3)
        strip[i] |= 0x7F000000u;  // byte 3 is written as 0
    const std::int32_t now = 400000;
    // s is 102987 >> 8 = 402, so the window of speed 9 starts at strip row 3618 % 300 = 18.
    const int s = (502987 - now) >> 8;
    draw_strip_scene(now);
    const struct {
        int left, speed;
    } windows[6] = {{47, 1}, {87, 3}, {127, 5}, {167, 7}, {207, 9}, {250, 6}};
    for (const auto& w : windows) {
        const int v = w.speed * s % 300;
        for (int r = 0; r <= 30; ++r)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(frame[(106 + r) * screen_width + w.left + x],
                          strip[(v + r) * strip_width + x] & 0x00FFFFFFu)
                    << w.left << " " << r << " " << x;
    }
}

TEST_F(StripScene, SparklesSaturate)
{
    // The first sparkle lands at (16838 mod 300, 5758 mod 180) = (38, 178).
    const int x = 38, y = 178;
    std::memset(sprite, 0, sizeof(Pixel) * sprite_width * sprite_height);
    // Only byte 0 is set, yet the layer is expected to gain 10 in all three colours.
    sprite[0] = 10;
    sprite[1] = 10;
    sparkle_layer[y * screen_width + x] = 250 * 0x010101u;
    sparkle_layer[y * screen_width + x + 1] = 100 * 0x010101u;
    // Pixels 10 and 11 lie in row 0, clear of the windows and the sparkle, so they test only
    // adding the layer to the picture: 200 + 100 clamps to 255.
    pic_c[10] = 200 * 0x010101u;
    sparkle_layer[10] = 100 * 0x010101u;
    pic_c[11] = 0x00102030u;
    sparkle_layer[11] = 0x00101010u;

    draw_strip_scene(403062);  // target 1: one sparkle
    EXPECT_EQ(sparkles_placed, 1);
    EXPECT_EQ(sparkle_layer[y * screen_width + x], 0x00FFFFFFu);
    EXPECT_EQ(sparkle_layer[y * screen_width + x + 1], 110 * 0x010101u);
    EXPECT_EQ(frame[10], 0x00FFFFFFu);
    EXPECT_EQ(frame[11], 0x00203040u);
}

TEST_F(StripScene, SparklesAreTheSameHoweverTheFramesFall)
{
    draw_strip_scene(502986);  // all 6999 in one frame
    EXPECT_EQ(sparkles_placed, 6999);
    const std::vector<Pixel> at_once(sparkle_layer, sparkle_layer + frame_storage_pixels);
    // The largest start is (299, 179) and the sprite is 20 by 20, so it ends at (318, 198).
    for (int y = 0; y < screen_height; ++y) ASSERT_EQ(sparkle_layer[y * screen_width + 319], 0u) << y;
    for (int x = 0; x < screen_width; ++x) ASSERT_EQ(sparkle_layer[199 * screen_width + x], 0u) << x;

    // Restarts the generator as well as clearing the layer; otherwise the second run would draw
    // other positions.
    reset_scene_state();
    for (std::int32_t now = 403047; now < 502987; now += 977) draw_strip_scene(now);
    draw_strip_scene(502986);
    EXPECT_EQ(sparkles_placed, 6999);
    EXPECT_TRUE(std::equal(at_once.begin(), at_once.end(), sparkle_layer));
}

TEST_F(StripScene, LogoAppearsAfter483325)
{
    const auto logo_area_is_background = [] {
        for (int ly = 0; ly < 44; ++ly)
            for (int lx = 0; lx < 46; ++lx) {
                // The logo's first row, 136, is also the windows' last, and they share columns 47
                // to 65.
                const int i = (136 + ly) * screen_width + 20 + lx;
                if (!in_window(20 + lx, 136 + ly) && frame[i] != pic_c[i]) return false;
            }
        return true;
    };
    std::memset(logo, 0, sizeof(Pixel) * logo_width * logo_height);  // any weight darkens
    sparkles_placed = sparkle_target(483326);                        // no sparkles in these frames
    draw_strip_scene(483325);
    EXPECT_TRUE(logo_area_is_background());
    draw_strip_scene(483326);
    EXPECT_FALSE(logo_area_is_background());
}

}  // namespace
