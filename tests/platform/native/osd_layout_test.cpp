// The on-screen display's words and shape: what its two lines say for the
// viewer's states, cut to fit a narrow window, its seconds those a tool's
// --from takes; the font at a whole scale
// that fits 80 columns; and its timeline, whose every pixel column seeks to
// the position drawn there, the ends included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/native/osd_layout.h"
#include "platform/pc_timer.h"
#include "scenes/schedule.h"
#include "tools/common/show_moment.h"
#include "tools/common/show_times.h"

namespace {

// Builds viewer states and window areas by hand and compares the words, rectangles and timeline
// positions computed from them with expected values, without opening a window. A state goes
// through osd_lines to become two lines of text, and the seconds in the first are parsed back into
// a frame number. An area goes through osd_layout to become rectangles, whose timeline is then
// converted from column to fraction and back.
OsdState state_at(bool paused, int speed_divisor, std::int64_t frame, const char* note)
{
    OsdState s{};
    s.running = true;
    s.paused = paused;
    s.speed_divisor = speed_divisor;
    s.frames_per_second = 60;
    s.frame = frame;
    s.frame_count = 8200;
    s.t = 20000;
    s.seconds = 109.89;
    s.scene = 6;
    s.scene_count = 9;
    s.scene_name = "wavy tunnel";
    std::snprintf(s.note, sizeof s.note, "%s", note);
    return s;
}

// Drops only the padding at the end; the leading space of the first line is part of what is
// compared.
std::string trimmed(const char* line)
{
    std::string s = line;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(OsdLayout, TheLinesSayTimeSceneAndStateAndAreCutToFit)
{
    struct Case {
        OsdState state;
        int columns;
        const char* first;
        const char* second;
    };
    // The state or note ends at the last column: 51 characters of time and frame, 21 spaces and
    // "paused" make 78. A frame of -1 leaves the frame piece out. At 38 columns, time and T take
    // 20 and "1/8 speed" 9, so the 28 of the frame piece no longer fit. The second line is cut by
    // the character instead: 25 become "wavy tunne" at 24 columns, and the note goes.
    const Case cases[] = {
        {state_at(false, 1, -1, ""), 78, " 109.890 s   T 20000", "scene 6 of 9: wavy tunnel"},
        {state_at(true, 1, 6558, ""), 78,
         " 109.890 s   T 20000   frame 6558 of 8200 at 60 fps                     paused",
         "scene 6 of 9: wavy tunnel"},
        {state_at(true, 4, 6558, "seeking catches up"), 78,
         " 109.890 s   T 20000   frame 6558 of 8200 at 60 fps          paused, 1/4 speed",
         "scene 6 of 9: wavy tunnel                                   seeking catches up"},
        // Narrower: whole pieces only, the speed kept before the frame.
        {state_at(false, 8, 5, ""), 38, " 109.890 s   T 20000         1/8 speed",
         "scene 6 of 9: wavy tunnel"},
        {state_at(false, 2, -1, "a note longer than the line"), 24, " 109.890 s     1/2 speed",
         "scene 6 of 9: wavy tunne"},
        {state_at(true, 1, -1, ""), 12, " 109.890 s", "scene 6 of 9"},
    };
    for (const Case& c : cases) {
        char first[osd_line_bytes], second[osd_line_bytes];
        osd_lines(c.state, c.columns, first, second);
        // Measured before trimming, so padding may not run past the width either.
        EXPECT_LE(std::strlen(first), static_cast<std::size_t>(c.columns));
        EXPECT_LE(std::strlen(second), static_cast<std::size_t>(c.columns));
        EXPECT_EQ(trimmed(first), c.first) << c.columns << " columns";
        EXPECT_EQ(trimmed(second), c.second) << c.columns << " columns";
    }
}

// The seconds shown, given to a tool's --from, name the frame shown: the
// display's seconds are the video's, cut to the millisecond.
TEST(OsdLayout, TheSecondsShownNameTheFrameShown)
{
    for (const int fps : {24, 30, 60, 144, 240}) {
        // The last value is the final frame of the show, as the range's end is one past it.
        for (const std::int64_t k :
             {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{fps},
              std::int64_t{fps} * 76 + 1, frame_range(fps, 0, show_end).end - 1}) {
            OsdState s = state_at(true, 1, k, "");
            s.frames_per_second = fps;
            // The integer division comes first, so the time is cut to a whole timer tick before it
            // becomes seconds. Frame 1 at 60 fps starts at about 0.01667 s and shows as 0.016;
            // rounded to 0.017 it would lie past that start and name frame 2.
            s.seconds =
                static_cast<double>(k * pc_timer_hz / fps) / pc_timer_hz;  // as the show's clock has it
            char first[osd_line_bytes], second[osd_line_bytes];
            osd_lines(s, 78, first, second);
            std::string shown = first;
            // Keeps the first word alone: " 109.890 s   T 20000" would give "109.890".
            shown = shown.substr(shown.find_first_not_of(' '));
            shown = shown.substr(0, shown.find(' '));
            ShowMoment moment;
            ASSERT_TRUE(parse_show_moment(shown, &moment)) << shown;
            EXPECT_EQ(first_frame_at(moment, fps), k) << fps << " fps, shown as " << shown;
        }
    }
}

TEST(OsdLayout, F12IsConfirmedWithTheWholePathOrItsEndOrWhyNot)
{
    const std::string long_path =
        "/home/someone/" + std::string(120, 'p') + "/brondavo-2026-01-02-030405.png";
    struct Case {
        bool saved;
        std::string what;
        std::string line;
    };
    // The shortened path keeps its end, where the file name is. The 9 is the length of "saved ..."
    // and the 1 the closing null, so the line fills its buffer exactly.
    const Case cases[] = {
        {true, "/home/u/Pictures/brondavo-2026-01-02-030405.png",
         "saved /home/u/Pictures/brondavo-2026-01-02-030405.png"},
        {true, long_path, "saved ..." + long_path.substr(long_path.size() - (osd_text_bytes - 1 - 9))},
        {false, "No space left on device", "screenshot not saved: No space left on device"},
    };
    for (const Case& c : cases) {
        char line[osd_text_bytes];
        screenshot_confirmation(c.saved, c.what.c_str(), line);
        EXPECT_EQ(std::string(line), c.line);
    }
}

TEST(OsdLayout, TheFontAtTheWholeScaleThatFits80ColumnsInsideThePicture)
{
    struct Case {
        SDL_Rect area;
        int scale;
    };
    // Eighty columns of 8 pixels need 640 per step of scale: 1440 and 1600 give 2, 2880 gives 4.
    // At 320 the scale stays 1 and at most 40 columns fit. The area starting at x 320 shows
    // whether positions are counted from the picture and not from the window.
    const Case cases[] = {{{0, 0, 320, 240}, 1},   {{0, 0, 640, 480}, 1},     {{0, 0, 1280, 960}, 2},
                          {{0, 0, 1600, 1200}, 2}, {{320, 0, 1440, 1080}, 2}, {{0, 0, 2880, 2160}, 4}};
    for (const Case& c : cases) {
        const OsdLayout o = osd_layout(c.area);
        EXPECT_EQ(o.scale, c.scale) << c.area.w;
        EXPECT_LE(o.columns * 8 * o.scale, c.area.w) << c.area.w;
        for (const SDL_Rect& r : {o.band, o.lines[0], o.lines[1], o.timeline, o.message}) {
            EXPECT_GE(r.x, c.area.x) << c.area.w;
            EXPECT_LE(r.x + r.w, c.area.x + c.area.w) << c.area.w;
            EXPECT_GE(r.y, c.area.y) << c.area.w;
            EXPECT_LE(r.y + r.h, c.area.y + c.area.h) << c.area.w;
        }
        EXPECT_EQ(o.band.y + o.band.h, c.area.y + c.area.h) << "the band stands on the picture's foot";
        EXPECT_LT(o.lines[1].y + o.lines[1].h, o.timeline.y);
    }
}

TEST(OsdLayout, EveryColumnOfTheTimelineSeeksToWhereItIsDrawn)
{
    const OsdLayout o = osd_layout(SDL_Rect{100, 50, 1280, 960});
    const SDL_Rect bar = o.timeline;
    EXPECT_EQ(timeline_fraction(bar, bar.x), 0.0);
    // The last column is bar.x + bar.w - 1, so the fraction spans bar.w - 1 steps; dividing by
    // bar.w would never reach the end of the show.
    EXPECT_EQ(timeline_fraction(bar, bar.x + bar.w - 1), 1.0);
    EXPECT_EQ(timeline_fraction(bar, bar.x - 30), 0.0) << "left of the bar";
    EXPECT_EQ(timeline_fraction(bar, bar.x + bar.w + 30), 1.0) << "right of the bar";
    // The fraction is not exact for every column, and its rounding error must not move the result
    // to a neighbouring one.
    for (int x = bar.x; x < bar.x + bar.w; ++x) ASSERT_EQ(timeline_x(bar, timeline_fraction(bar, x)), x);

    OsdState s{};
    // A start other than zero shows that positions are measured from it: 655 must give 0, not 655
    // / 90000.
    s.timeline_start = 655;
    s.timeline_end = 90000;
    EXPECT_EQ(timeline_position(s, 655), 0.0);
    EXPECT_EQ(timeline_position(s, 90000), 1.0);
    EXPECT_TRUE(on_timeline(o, bar.x + bar.w / 2, bar.y + bar.h / 2));
    // The same x as the hit above, so only the height can rule it out.
    EXPECT_FALSE(on_timeline(o, bar.x + bar.w / 2, o.lines[0].y)) << "the first line is no timeline";
}

}  // namespace
