// The schedule hands every time to exactly the scene that owns it.
#include <gtest/gtest.h>

#include "scenes/band_fades.h"
#include "scenes/closing_scenes.h"
#include "scenes/plasma_scenes.h"
#include "scenes/raycast_scenes.h"
#include "scenes/schedule.h"
#include "scenes/strip_scene.h"
#include "tests/scenes/support/scene_world.h"

namespace {

const SceneDraw scenes[9] = {draw_plasma_intro,     draw_plasma_reveal, draw_band_fade_first,
                             draw_band_fade_second, draw_strip_scene,   draw_tunnel_scene,
                             draw_planes_scene,     draw_stripes_scene, draw_closing_scene};

// Which of scenes first and first + 1 (numbered from 1) render_scenes ran
// at now: the one that leaves the same state; 0 for neither, -1 for both.
// Each scene is defined only on its own range and just past its ends, so
// only the two scenes of a boundary are tried there.
int scene_run_at(std::int32_t now, int first)
{
    const SceneSnapshot before = take_snapshot();
    render_scenes(now);
    const SceneSnapshot rendered = take_snapshot();
    int found = 0;
    for (int k = first; k <= first + 1 && k <= 9; ++k) {
        restore_snapshot(before);
        scenes[k - 1](now);
        if (first_difference(take_snapshot(), rendered).index < 0) found = found == 0 ? k : -1;
    }
    restore_snapshot(rendered);
    return found;
}

TEST(Schedule, EachStartBelongsToItsOwnScene)
{
    load_synthetic_world();
    scramble_frame(11);
    const std::int32_t starts[9] = {0, 100304, 201608, 249036, 301468, 502987, 612763, 704538, 806094};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(scene_starts[k], starts[k]) << "the exported start of scene " << k + 1;
    EXPECT_EQ(scene_run_at(0, 1), 1);
    for (int k = 1; k < 9; ++k) {
        EXPECT_EQ(scene_run_at(starts[k] - 1, k), k) << starts[k] - 1;
        EXPECT_EQ(scene_run_at(starts[k], k), k + 1) << starts[k];
    }
    EXPECT_EQ(scene_run_at(906093, 9), 9);
}

}  // namespace
