// Scenes 8 and 9: grey plasma outside mask_a, smeared; stripes and blur;
// the fade to black and the music's fade-out.
#include <gtest/gtest.h>

#include "assets/images.h"
#include "music/music_volume.h"
#include "scenes/closing_scenes.h"
#include "scenes/closing_scenes_reference.h"
#include "scenes/frame.h"
#include "scenes/raycast_scenes.h"
#include "tests/scenes/support/scene_world.h"

namespace {

class ClosingScenes : public testing::Test {
protected:
    void SetUp() override { load_synthetic_world(); }
};

TEST_F(ClosingScenes, StripesMatchTheReferenceOnTopOfScene7)
{
    draw_planes_scene(704537);
    std::string why;
    for (std::int32_t now :
         {704538, 705536, 707584, 710885, 717232, 729000, 742619, 755314, 768007, 780701, 780702, 806093})
        ASSERT_TRUE(same_as_reference(draw_stripes_scene, draw_stripes_scene_reference, now, why)) << why;
}

TEST_F(ClosingScenes, ClosingMatchesTheReferenceAndLowersTheVolume)
{
    draw_stripes_scene(806093);
    std::string why;
    for (std::int32_t now : {806094, 806400, 807424, 856094}) {
        ASSERT_TRUE(same_as_reference(draw_closing_scene, draw_closing_scene_reference, now, why)) << why;
        EXPECT_EQ(music_volume.load(), 100) << now;
    }
    const struct {
        std::int32_t now;
        int volume;
    } line[] = {{856095, 99}, {881094, 50}, {905594, 1}, {905595, 0}, {906093, 0}};
    for (const auto& point : line) {
        ASSERT_TRUE(same_as_reference(draw_closing_scene, draw_closing_scene_reference, point.now, why))
            << why;
        EXPECT_EQ(music_volume.load(), point.volume) << point.now;
    }
}

TEST_F(ClosingScenes, LastTicksAreBlack)
{
    scramble_frame(9);
    draw_closing_scene(905702);
    for (int i = 0; i < picture_pixels; ++i) ASSERT_EQ(frame[i] & 0x00FFFFFFu, 0u) << i;
}

TEST_F(ClosingScenes, MaskedAreaShowsNoFreshPlasma)
{
    // With a black previous frame and a mask_a that is white on the left half
    // of every row, the smear carries the plasma of one row's end some way
    // into the next row's white area and dies out there.
    for (int i = 0; i < picture_pixels; ++i) mask_a[i] = i % screen_width < 160 ? 0x00FFFFFFu : 0;
    draw_closing_scene(806094);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 48; x < 159; ++x) ASSERT_EQ(frame[y * screen_width + x], 0u) << x << " " << y;
}

}  // namespace
