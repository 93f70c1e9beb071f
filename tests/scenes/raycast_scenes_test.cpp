// Scenes 6 and 7: the ray-cast view through one key colour of a picture.
#include <gtest/gtest.h>

#include "assets/images.h"
#include "scenes/frame.h"
#include "scenes/plasma_scenes.h"
#include "scenes/raycast_scenes.h"
#include "scenes/raycast_scenes_reference.h"
#include "scenes/scene_state.h"
#include "tests/scenes/support/scene_world.h"

namespace {

// Reloading before each test matters because TopLeftPixelKeepsWhatScene2LeftThere edits pic_a,
// pic_b and mask_a in place.
class RaycastScenes : public testing::Test {
protected:
    void SetUp() override { load_synthetic_world(); }
};

TEST_F(RaycastScenes, MatchTheReference)
{
    std::string why;
    // 524288 is 8 * 65536, so the reference's cycle is 0 there; the list's ends are the scene's
    // first and last ticks.
    for (std::int32_t now : {502987, 524288, 532480, 600000, 612762})
        ASSERT_TRUE(same_as_reference(draw_tunnel_scene, draw_tunnel_scene_reference, now, why)) << why;
    for (std::int32_t now : {612763, 655360, 659456, 704537})
        ASSERT_TRUE(same_as_reference(draw_planes_scene, draw_planes_scene_reference, now, why)) << why;
}

// Only the exact key colour is a window; near misses show the picture.
void expect_windows_on_key(const Pixel* picture, Pixel key)
{
    int windows = 0, near_misses = 0;
    for (int i = 0; i < picture_pixels; ++i) {
        if (picture[i] == key) {
            ++windows;
            ASSERT_EQ(frame[i], scratch_frame[i]) << i;
        } else {
            // A near miss differs from the key in exactly one bit, as fill_keyed_picture plants
            // them.
            near_misses += (picture[i] ^ key) != 0 && __builtin_popcount(picture[i] ^ key) == 1;
            ASSERT_EQ(frame[i], picture[i]) << i;
        }
    }
    // The planted key cells hold about 30000 key pixels and 1900 near misses, so these floors
    // catch a picture that would leave the loop with nothing to test.
    EXPECT_GT(windows, 10000);
    EXPECT_GT(near_misses, 100);
}

TEST_F(RaycastScenes, TunnelShowsThroughPureRed)
{
    draw_tunnel_scene(550000);
    expect_windows_on_key(pic_b, 0x00FF0000u);
}

TEST_F(RaycastScenes, PlanesShowThroughPureWhite)
{
    draw_planes_scene(650000);
    expect_windows_on_key(pic_a, 0x00FFFFFFu);
}

TEST_F(RaycastScenes, TopLeftPixelKeepsWhatScene2LeftThere)
{
    // Making pixel 0 a window in both pictures lets frame[0] reveal scratch_frame[0], which
    // neither ray-cast scene may overwrite.
    pic_b[0] = 0x00FF0000u;
    pic_a[0] = 0x00FFFFFFu;
    for (Pixel m : {0x00FFFFFFu, 0u}) {
        mask_a[0] = m;
        draw_plasma_reveal(201607);
        const Pixel left = m != 0 ? pic_wide[0] & 0x00FFFFFFu : 0;
        ASSERT_EQ(scratch_frame[0], left);
        draw_tunnel_scene(502987);
        EXPECT_EQ(frame[0], left);
        draw_planes_scene(704537);
        EXPECT_EQ(frame[0], left);
    }
}

}  // namespace
