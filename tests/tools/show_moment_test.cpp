// The moments --from and --to take in every tool: seconds, minutes and
// seconds, or T, and the first frame of a clock at or after each.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc_timer.h"
#include "scenes/schedule.h"
#include "tools/common/show_moment.h"
#include "tools/common/show_times.h"

namespace {

constexpr std::int64_t second_ns = 1000000000;

// Each form, and how a message shows it.
TEST(ShowMoment, ReadsTheThreeFormsExactly)
{
    struct Case {
        const char* text;
        bool in_ticks;
        std::int64_t value;  // nanoseconds, or ticks
        const char* shown;
    };
    const Case cases[] = {
        {"0", false, 0, "0"},
        {"76", false, 76 * second_ns, "76"},
        {"76.5", false, 76 * second_ns + 500000000, "76.5"},
        {"0.000000001", false, 1, "0.000000001"},
        {"1:16.5", false, 76 * second_ns + 500000000, "76.5"},
        {"0:00.25", false, 250000000, "0.25"},
        {"1:02:03.25", false, 3723 * second_ns + 250000000, "3723.25"},
        {"120:00", false, 7200 * second_ns, "7200"},
        {"86400", false, 86400 * second_ns, "86400"},
        {"655T", true, 655, "655T"},
        {"0T", true, 0, "0T"},
        {"906094T", true, show_end, "906094T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShowMoment m;
        ASSERT_TRUE(parse_show_moment(c.text, &m));
        EXPECT_EQ(m.in_ticks, c.in_ticks);
        EXPECT_EQ(m.in_ticks ? m.ticks : m.nanoseconds, c.value);
        EXPECT_EQ(show_moment_text(m), c.shown);
    }
}

TEST(ShowMoment, RefusesEverythingElse)
{
    for (const char* text : {"",
                             "-1",
                             "+1",
                             " 76",
                             "76 ",
                             "1e3",
                             ".5",
                             "5.",
                             "0x10",
                             "1:60",
                             "1:02:60",
                             "1:60:00",
                             "1:2:3:4",
                             ":5",
                             "1:",
                             "1::5",
                             "655.5T",
                             "T",
                             "655t",
                             "655 T",
                             "T655",
                             "1.0000000001",
                             "86400.5",
                             "1441:00",
                             "1000000001T",
                             "99999999999999999999"}) {
        ShowMoment m;
        EXPECT_FALSE(parse_show_moment(text, &m)) << '"' << text << '"';
    }
}

// Seconds keep the frames with k / N >= S; a T keeps those with
// frame_time(k, N) >= T, as frame_range counts them one by one.
TEST(ShowMoment, FirstFrameAtOrAfterTheMoment)
{
    for (const int fps : {1, 7, 10, 30, 60, 240, 10000}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        for (const std::int64_t ns : {std::int64_t{0}, std::int64_t{1}, second_ns / 10, second_ns,
                                      second_ns + 33333333, 76 * second_ns + 500000000, 138 * second_ns}) {
            const std::int64_t k = first_frame_at(ShowMoment{false, ns, 0}, fps);
            EXPECT_GE(k * second_ns, ns * fps) << ns;
            if (k > 0) {
                EXPECT_LT((k - 1) * second_ns, ns * fps) << ns;
            }
        }
        for (const std::int32_t t : {0, 1, 654, 655, 656, 1000, 123457, 301468, 704538, show_end}) {
            EXPECT_EQ(first_frame_at(ShowMoment{true, 0, t}, fps), frame_range(fps, t, t).first) << t;
        }
    }
    // Frame 10 of a 10 fps clock is at one second and at its own T.
    EXPECT_EQ(first_frame_at(ShowMoment{false, second_ns, 0}, 10), 10);
    EXPECT_EQ(first_frame_at(ShowMoment{true, 0, frame_time(10, 10)}, 10), 10);
    EXPECT_EQ(first_frame_at(ShowMoment{true, 0, frame_time(10, 10) + 1}, 10), 11);
}

// The sheet's labels: seconds of the video at T, 0 at the first frame,
// below 0 only before it.
TEST(ShowMoment, VideoSecondsStartAtTheFirstFrame)
{
    EXPECT_EQ(video_seconds(first_frame_time), 0.0);
    EXPECT_LT(video_seconds(first_frame_time - 1), 0.0);
    EXPECT_NEAR(video_seconds(0), -0.1, 1e-9);
    for (const std::int64_t k : {std::int64_t{1}, std::int64_t{60}, std::int64_t{4590}, std::int64_t{8286}})
        EXPECT_NEAR(video_seconds(frame_time(k, 60)), static_cast<double>(k) / 60,
                    1.0 * counts_per_tick / pc_timer_hz)
            << k;
}

}  // namespace
