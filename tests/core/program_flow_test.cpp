// The main loop on the headless stand-in: what each pass draws, presents,
// times and reads from the keyboard.
#include "core/program_flow.h"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/lookup_tables.h"
#include "platform/headless.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "video/keyboard_services.h"
#include "video/present.h"

namespace {

class ProgramFlow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        platform_select_headless();
        build_lookup_tables();
    }
    void SetUp() override
    {
        headless_restart_timer();
        while (key_status() != 0) key_read();
        set_video_mode(0x120);  // clears video memory
        clock = clock_start(DemoClock{}, demo_clock_period);
    }
    static bool screen_shows_frame() { return std::memcmp(video_memory(), frame, frame_storage_bytes) == 0; }
    DemoClock clock{};
};

TEST_F(ProgramFlow, EscapeStillPresentsTheCurrentFrameThenEnds)
{
    EXPECT_EQ(clock.now, 655);  // the first pass draws at about 100 ms
    headless_push_key(0x011B);
    const DemoClock end = run_show(clock, 32);
    EXPECT_EQ(end.frames, 1);
    EXPECT_TRUE(screen_shows_frame());
    EXPECT_EQ(key_status(), 0);
}

TEST_F(ProgramFlow, OneKeyIsTakenPerPassAndOnlyEscapeEnds)
{
    for (int code : {0x1E61, 0x1C0D, 0x3B00, 0x48E0, 0x011B, 0x1579}) headless_push_key(code);
    const DemoClock end = run_show(clock, 24);
    EXPECT_EQ(end.frames, 5);         // four other keys, then Escape
    EXPECT_EQ(key_status(), 0x1579);  // the key after Escape is still waiting
    EXPECT_EQ(key_read(), 0x1579);
}

TEST_F(ProgramFlow, KeyCodeZeroIsReadAndDoesNotEndTheShow)
{
    headless_push_key(0x0000);
    headless_push_key(0x011B);
    EXPECT_EQ(run_show(clock, 32).frames, 2);
}

TEST_F(ProgramFlow, PassThatFindsTheEndDrawsAndPresentsNothing)
{
    headless_advance_timer(std::int64_t{182} * show_end);
    clock = clock_update(clock);
    ASSERT_GE(clock.now, show_end);
    const DemoClock end = run_show(clock, 32);
    EXPECT_EQ(end.frames, clock.frames);
    for (int k = 0; k < frame_storage_bytes; ++k) ASSERT_EQ(video_memory()[k], 0) << "screen byte " << k;
}

TEST_F(ProgramFlow, ShowRunsOnTheClockUntilItsEnd)
{
    // One pass with the last tick of the show, then time runs out.
    headless_advance_timer(std::int64_t{182} * (show_end - 1) - headless_timer());
    clock = clock_update(clock);
    ASSERT_EQ(clock.now, show_end - 1);
    const DemoClock before = clock;
    headless_advance_timer(182);  // the next update reads the end
    const DemoClock end = run_show(clock, 32);
    EXPECT_EQ(end.frames, before.frames + 1);
    EXPECT_EQ(end.now, show_end);
    EXPECT_TRUE(screen_shows_frame());
}

}  // namespace
