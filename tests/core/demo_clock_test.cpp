// The demo clock and the frame-rate line, on the headless stand-in's timer.
#include "core/demo_clock.h"

#include <gtest/gtest.h>

#include <string>

#include "core/program_flow.h"
#include "platform/headless.h"

namespace {

// Timer ticks in one second. The clock counts in units of 182 timer ticks, about 6,556 a second.
constexpr std::int64_t second = 1193180;
constexpr std::int64_t hundred_ms = 119318;  // the clock's start-up wait

class DemoClockRecord : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        // The tests share one timer; restarting it makes every first reading 655, whichever test
        // ran before.
        headless_restart_timer();
    }
};

std::string fps_line(DemoClock clock)
{
    testing::internal::CaptureStdout();
    report_fps(clock);
    // The line has no newline, so it may still sit in the stdio buffer; flushing puts it where the
    // capture can see it.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(DemoClockRecord, StartSetsEveryFieldAfterTheHundredMillisecondWait)
{
    // Time spent before the first reading (the mode prompt) does not count.
    headless_advance_timer(40 * second);
    // No field is zero or equal to its expected value, so one that clock_start leaves alone shows
    // up.
    DemoClock junk{1, 2, 3, 4, 5, 6};
    const DemoClock c = clock_start(junk, demo_clock_period);
    EXPECT_EQ(c.now, 655);  // 119,318 / 182 = 655.59
    EXPECT_EQ(c.start, 655);
    EXPECT_EQ(c.phase, 655);
    EXPECT_EQ(c.period, 16777216);
    EXPECT_EQ(c.frames, 0);
    EXPECT_EQ(c.divisor, 182);
}

TEST_F(DemoClockRecord, UpdateAdvancesNowAndCountsOneFrame)
{
    DemoClock c = clock_start(DemoClock{}, demo_clock_period);
    // 182,000 timer ticks are 1,000 clock ticks: (119,318 + 182,000) / 182 = 1655.59, cut to 1655.
    headless_advance_timer(182 * 1000);
    c = clock_update(c);
    EXPECT_EQ(c.now, 1655);
    EXPECT_EQ(c.frames, 1);
    EXPECT_EQ(c.start, 655);
    EXPECT_EQ(c.divisor, 182);
    c = clock_update(c);  // no time passed: same now, one more frame
    EXPECT_EQ(c.now, 1655);
    EXPECT_EQ(c.frames, 2);
}

TEST_F(DemoClockRecord, PhaseIsNowModuloThePeriod)
{
    DemoClock c = clock_start(DemoClock{}, 1000);
    EXPECT_EQ(c.phase, 655);
    headless_advance_timer(182 * 1000);
    c = clock_update(c);
    EXPECT_EQ(c.phase, 655);  // 1655 mod 1000
    // Past 2^24 ticks (about 43 minutes) the show's period wraps.
    headless_restart_timer();
    DemoClock long_run = clock_start(DemoClock{}, demo_clock_period);
    // The product, 3,053,453,312, does not fit a 32-bit int, hence the 64-bit factor. The advance
    // is exactly one period, so phase returns to 655 while now keeps growing.
    headless_advance_timer(std::int64_t{182} * 16777216);
    long_run = clock_update(long_run);
    EXPECT_EQ(long_run.now, 16777216 + 655);
    EXPECT_EQ(long_run.phase, 655);
}

TEST_F(DemoClockRecord, FullShowReportsFramesPerWholeSecond)
{
    // 2,760 frames in 138 seconds give 20.
    DemoClock c = clock_start(DemoClock{}, demo_clock_period);
    const std::int64_t step = 138 * second / 2760;
    for (int i = 0; i < 2760; ++i) {
        headless_advance_timer(step);
        c = clock_update(c);
    }
    // The step is exactly 59,659 ticks, so this adds just 1,000. Start was rounded down to 655 *
    // 182 = 119,210, which adds another 108, and the elapsed time ends just over 138 s.
    headless_advance_timer(138 * second - 2760 * step + 1000);
    EXPECT_EQ(c.frames, 2760);
    EXPECT_EQ(fps_line(c), "fps: 20 ");
}

TEST_F(DemoClockRecord, RateTruncatesAndCountsSecondsFromStart)
{
    DemoClock c = clock_start(DemoClock{}, demo_clock_period);
    // No time passes during the updates and none is counted after the advance, so the line must
    // come from a timer reading taken by report_fps, not from the clock's now.
    for (int i = 0; i < 59; ++i) c = clock_update(c);
    // elapsed = (reading - start * 182) / 1,193,180: 2 s and a bit -> 59 / 2 = 29
    headless_advance_timer(2 * second + 5000);
    EXPECT_EQ(fps_line(c), "fps: 29 ");
}

TEST_F(DemoClockRecord, LessThanOneSecondWritesNothing)
{
    DemoClock c = clock_start(DemoClock{}, demo_clock_period);
    for (int i = 0; i < 30; ++i) {
        // Thirty steps make about 0.75 s, which truncates to 0 whole seconds and leaves nothing to
        // divide the frames by.
        headless_advance_timer(second / 40);
        c = clock_update(c);
    }
    EXPECT_EQ(fps_line(c), "");
}

}  // namespace
