// The whole show, frame after frame, against the reference scenes: what one
// scene leaves behind is what the next one builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scenes/schedule.h"
#include "scenes/schedule_reference.h"
#include "tests/common/each_instruction_set.h"
#include "tests/scenes/support/scene_world.h"

namespace {

// Frames every step ticks from first on, plus the first and last frame of
// every scene, in order.
void expect_show_matches(std::int32_t first, std::int32_t step)
{
    std::vector<std::int32_t> times;
    for (std::int32_t now = first; now < show_end; now += step) times.push_back(now);
    for (std::int32_t start : {100304, 201608, 249036, 301468, 502987, 612763, 704538, 806094}) {
        times.push_back(start - 1);
        times.push_back(start);
    }
    times.push_back(show_end - 1);
    std::sort(times.begin(), times.end());
    std::string why;
    for (std::int32_t now : times)
        ASSERT_TRUE(same_as_reference(render_scenes, render_scenes_reference, now, why)) << why;
}

TEST(Show, MatchesTheReferenceScenesOnStandInImages)
{
    load_synthetic_world();
    expect_show_matches(655, 1709);
}

TEST(ShowSlow, MatchesTheReferenceScenesOnTheRealPackAtTwentySevenFramesASecond)
{
    if (!load_real_world()) GTEST_SKIP() << "brondavo.dat is not built";
    expect_show_matches(655, 241);
}

// A viewer that seeks runs the schedule at times in any order. Two states
// side by side, one only ever drawn by the scenes and one by the reference
// scenes, must agree after every frame: whatever a scene keeps from frame to
// frame is rebuilt when another scene has overwritten it.
using ShowSeeking = EachInstructionSet;

TEST_P(ShowSeeking, AnyOrderOfTimesGivesTheReferenceBytes)
{
    load_synthetic_world();
    const std::int32_t times[] = {
        120000, 120094, 550000,  // scene 2, then the tunnel over its layer
        120188, 650000, 130000,  // back to scene 2, the planes, scene 2 again
        101328, 125542, 150556,  // the bands' copies, forwards
        560000, 101000, 700000,  // the tunnel, a band's black hold, the planes
        201607, 50000,  120000,  // scene 2's last frame, scene 1, scene 2
        750000, 160000, 600000, 612763, 200000,
    };
    SceneSnapshot scenes_state = take_snapshot(), reference_state = scenes_state;
    for (std::int32_t now : times) {
        restore_snapshot(scenes_state);
        render_scenes(now);
        take_snapshot(scenes_state);
        restore_snapshot(reference_state);
        render_scenes_reference(now);
        take_snapshot(reference_state);
        const SnapshotDifference d = first_difference(scenes_state, reference_state);
        ASSERT_LT(d.index, 0) << "at now = " << now << ", " << d.what << " differs first at " << d.index;
    }
}

INSTANTIATE_FOR_EACH_INSTRUCTION_SET(ShowSeeking);

}  // namespace
