// The whole show, frame after frame, against the reference scenes: what one
// scene leaves behind is what the next one builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scenes/schedule.h"
#include "scenes/schedule_reference.h"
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

}  // namespace
