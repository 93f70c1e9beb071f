// Where the viewer's commands lead from a picture on the clock and from one
// between its frames (a pause while playing freely), over a small show of
// three scenes and a clock of 10 frames a second.
#include <gtest/gtest.h>

#include "platform/pc/viewer_targets.h"
#include "platform/pc_timer.h"

namespace {

// The scene starts are in show ticks, not timer counts. Multiplying by tick converts them, so
// scene two begins at 20000 * 182 = 3,640,000 counts.
constexpr std::int32_t starts[] = {0, 20000, 60000};
const char* const names[] = {"one", "two", "three"};
constexpr int tick = 182;
ShowMachine small_show()
{
    ShowMachine m{};
    m.scene_count = 3;
    m.scene_starts = starts;
    m.scene_names = names;
    m.show_end = 100000;
    m.first_frame_count = 119318;
    m.counts_per_tick = tick;
    return m;
}
const ShowMachine machine = small_show();
const FrameClock clock10{119318, 10, 44100};
// The number of clock frames before the show's end at 18,200,000 counts, so frames - 1 is the last
// one a command may reach. It is computed from clock10 when the program starts and has to stay
// below it, since these constants are set up in the order they are written.
const std::int64_t frames = frame_at_or_after(clock10, std::int64_t{100000} * tick);

std::int64_t target(ViewerCommand c, ClockReading here)
{
    return command_target(ViewerRequest{c, false, 0}, here, clock10, machine, frames);
}
ClockReading on_clock(std::int64_t k)
{
    // A reading pairs a timer count with its frame number; between two frames the number is -1 and
    // only the count tells the place.
    return {count_of_frame(clock10, k), k};
}
std::int64_t at_t(std::int32_t t)
{
    return frame_at_or_after(clock10, std::int64_t{t} * tick);
}

TEST(ViewerTargets, EachCommandFromAClockFrameAndFromBetweenTwo)
{
    using C = ViewerCommand;
    const std::int64_t k = at_t(40000);  // in scene two, more than a second in
    // 1000 counts is far less than the 119,318 or so between two frames, so frame k is the one
    // just passed and k + 1 the next.
    const ClockReading between{count_of_frame(clock10, k) + 1000, -1};
    // At 10 frames a second, 5 seconds are 50 frames, and -1 means no jump at all. Frame k lies
    // about 3 seconds into scene two, so going back finds that scene's own start; 9 frames after
    // the start is still under a second, even with the wait for the first clock frame, so it finds
    // scene one.
    const struct {
        const char* what;
        C command;
        ClockReading here;
        std::int64_t expected;
    } cases[] = {
        {"a step on", C::step_forward, on_clock(k), k + 1},
        {"a step back", C::step_back, on_clock(k), k - 1},
        {"a step on from between: the next clock frame", C::step_forward, between, k + 1},
        {"a step back from between: the clock frame before", C::step_back, between, k},
        {"no step before the first frame", C::step_back, on_clock(0), 0},
        {"no step past the last", C::step_forward, on_clock(frames - 1), frames - 1},
        {"5 seconds on", C::seek_forward, on_clock(k), k + 50},
        {"5 seconds back", C::seek_back, on_clock(k), k - 50},
        {"5 seconds back from the start", C::seek_back, on_clock(3), 0},
        {"5 seconds on from the end", C::seek_forward, on_clock(frames - 3), frames - 1},
        {"the next scene", C::next_scene, on_clock(k), at_t(60000)},
        {"no scene after the last", C::next_scene, on_clock(frames - 1), -1},
        {"this scene's start", C::previous_scene, on_clock(k), at_t(20000)},
        {"within a second of it, the one before", C::previous_scene, on_clock(at_t(20000) + 9), 0},
        {"the first scene's start from within it", C::previous_scene, on_clock(5), 0},
        {"the restart", C::restart, between, 0},
        {"no jump for a pause", C::toggle_pause, on_clock(k), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(target(c.command, c.here), c.expected) << c.what;
}

TEST(ViewerTargets, TheTimelineFromTheFirstFrameToTheShowsEnd)
{
    // A plain toggle_pause gives -1, so a frame number here shows that the flag makes the fraction
    // count and not the command.
    const auto seek = [](double f) {
        return command_target(ViewerRequest{ViewerCommand::toggle_pause, true, f}, on_clock(7), clock10,
                              machine, frames);
    };
    EXPECT_EQ(seek(0), 0);
    EXPECT_EQ(seek(1), frames - 1);
    // The timeline starts at the first frame's count and not at zero: half way is 119318 +
    // 9,040,341 = 9,159,659 counts.
    const double half_count = 119318 + 0.5 * (100000.0 * tick - 119318);
    EXPECT_EQ(seek(0.5), frame_at_or_after(clock10, static_cast<std::int64_t>(half_count)));
    // A scene owns its starting tick, so the change from scene 0 to scene 1 falls exactly between
    // 19999 and 20000.
    EXPECT_EQ(scene_at(machine, 19999), 0);
    EXPECT_EQ(scene_at(machine, 20000), 1);
    EXPECT_EQ(scene_at(machine, 99999), 2);
}

}  // namespace
