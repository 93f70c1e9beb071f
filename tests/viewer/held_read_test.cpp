// The viewer as the window drives it: commands through the queue, taken in
// the program's per-frame PC timer read, where a pause holds it. Every
// picture it stops on is the frame brondavo-render --fps N writes for the
// same frame of the clock, and playing on from there is the live show.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/demo_clock.h"
#include "core/program_flow.h"
#include "platform/command_line.h"
#include "platform/headless.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/sound_card_buffer.h"
#include "platform/pc/sound_card_playback.h"
#include "platform/pc_timer.h"
#include "platform/show_machine.h"
#include "platform/viewer.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "tests/viewer/support/live_show.h"
#include "tests/viewer/support/viewer_world.h"
#include "tools/common/show_times.h"
#include "tools/viewer/reference_run.h"
#include "video/present.h"

namespace {

std::int64_t count_of(int n, std::int64_t k)
{
    return first_frame_count + k * pc_timer_hz / n;
}

// The first frame of the N fps clock at `count` or later.
std::int64_t frame_at_count(int n, std::int64_t count)
{
    std::int64_t k = 0;
    while (count_of(n, k) < count) ++k;
    return k;
}

std::int64_t scene_start(int n, int scene)
{
    return frame_at(n, scene_starts[scene - 1]);
}

// The timeline's fraction that a seek turns into frame k: half a frame
// before its count.
double fraction_of(int n, std::int64_t k)
{
    const double count = static_cast<double>(count_of(n, k)) - 0.5 * static_cast<double>(pc_timer_hz) / n;
    const double start = static_cast<double>(first_frame_count);
    return (count - start) / (static_cast<double>(show_end) * counts_per_tick - start);
}

class HeldRead : public testing::Test {
protected:
    static constexpr int n = 30;
    void SetUp() override
    {
        if (!start_as_the_program()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
        static const std::vector<std::uint64_t> rendered = render_digests(n);
        digests = &rendered;
        ASSERT_EQ(static_cast<std::int64_t>(digests->size()), clock_frame_count(n))
            << "brondavo-render failed";
    }
    void TearDown() override { EXPECT_TRUE(end_live_show()) << "Escape did not end the show"; }
    // Paused on frame k, showing brondavo-render's frame k.
    void expect_paused_on(const char* what, std::int64_t k)
    {
        shown = paused_on(k);
        ASSERT_TRUE(shown.running) << what << ": the show did not stop on frame " << k;
        ASSERT_EQ(screen_digest(), digests->at(static_cast<std::size_t>(k))) << what << ", frame " << k;
    }
    // Plays on for a moment and pauses again: the picture it stops on is the
    // clock's, a frame on.
    void expect_plays_on(const char* what)
    {
        const std::int64_t from = shown.frame;
        viewer_command(ViewerCommand::toggle_pause);
        wait_for_osd([&](const OsdState& s) { return !s.paused; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        viewer_command(ViewerCommand::toggle_pause);
        shown = wait_for_osd([&](const OsdState& s) { return s.paused && s.frame > from; });
        ASSERT_TRUE(shown.running) << what;
        ASSERT_GE(shown.frame, 0) << what;
        EXPECT_EQ(screen_digest(), digests->at(static_cast<std::size_t>(shown.frame)))
            << what << ": played on from frame " << from << " to " << shown.frame;
    }
    const std::vector<std::uint64_t>* digests = nullptr;
    OsdState shown{};
};

// Through every scene, across the 4 to 5 carry (saved_frame) and the 7 to 8
// one (the smear over the last planes frame), deep into scene 5's sparkles,
// back and forth, each stop the render's frame.
TEST_F(HeldRead, StopsOnTheRendersFrameWhereverItGoesAndPlaysOnFromThere)
{
    start_live_show({"--pace", std::to_string(n)}, true);
    expect_paused_on("paused at the start", 0);
    for (int scene = 2; scene <= 5; ++scene) {
        viewer_command(ViewerCommand::next_scene);
        expect_paused_on("the next scene", scene_start(n, scene));
    }
    const std::int64_t scene5 = scene_start(n, 5);
    viewer_command(ViewerCommand::step_back);
    expect_paused_on("a step back to scene 4's last frame", scene5 - 1);
    viewer_command(ViewerCommand::step_forward);
    viewer_command(ViewerCommand::step_forward);
    expect_paused_on("two steps on, scene 5's second frame", scene5 + 1);
    const std::int64_t sparkles = scene_start(n, 6) - 3;
    viewer_seek_to(fraction_of(n, sparkles));
    expect_paused_on("the timeline, deep in scene 5's sparkles", sparkles);
    expect_plays_on("on from the sparkles");
    viewer_command(ViewerCommand::next_scene);
    const std::int64_t tunnel = scene_start(n, 6);
    expect_paused_on("the next scene, the tunnel's or the planes'", scene_start(n, shown.scene + 1));
    viewer_seek_to(fraction_of(n, tunnel - 1));
    expect_paused_on("the sparkles' last frame", tunnel - 1);
    viewer_command(ViewerCommand::step_forward);
    expect_paused_on("the tunnel's first", tunnel);
    // What the display shows of it.
    EXPECT_EQ(shown.scene, 6);
    EXPECT_STREQ(shown.scene_name, "wavy tunnel");
    EXPECT_EQ(shown.t, frame_time(tunnel, n));
    EXPECT_DOUBLE_EQ(shown.seconds,
                     static_cast<double>(count_of(n, tunnel) - first_frame_count) / pc_timer_hz);
    EXPECT_EQ(shown.frames_per_second, n);
    EXPECT_EQ(shown.frame_count, clock_frame_count(n));
    EXPECT_EQ(shown.speed_divisor, 1);
    ASSERT_EQ(shown.scene_count, scene_count);
    EXPECT_TRUE(std::equal(scene_starts, scene_starts + scene_count, shown.scene_starts));
    EXPECT_EQ(shown.timeline_start, first_frame_time);
    EXPECT_EQ(shown.timeline_end, show_end);
    EXPECT_DOUBLE_EQ(shown.position,
                     static_cast<double>(shown.t - first_frame_time) / (show_end - first_frame_time));
    viewer_command(ViewerCommand::seek_forward);
    expect_paused_on("5 seconds on", frame_at_count(n, count_of(n, tunnel) + 5 * pc_timer_hz));
    viewer_command(ViewerCommand::next_scene);
    viewer_command(ViewerCommand::next_scene);
    const std::int64_t scene8 = scene_start(n, 8);
    expect_paused_on("scene 8, smeared over the last planes frame", scene8);
    viewer_command(ViewerCommand::step_back);
    expect_paused_on("a step back to scene 7's last frame", scene8 - 1);
    expect_plays_on("on over the 7 to 8 carry");
    // Headless, the live show runs as fast as it can draw, so how far it
    // got in the moment is the machine's; the timeline brings it back.
    ASSERT_GE(shown.frame, scene8);
    viewer_seek_to(fraction_of(n, scene_start(n, 9)));
    expect_paused_on("the timeline, scene 9's start", scene_start(n, 9));
    viewer_command(ViewerCommand::seek_back);
    const std::int64_t back = frame_at_count(n, count_of(n, scene_start(n, 9)) - 5 * pc_timer_hz);
    expect_paused_on("5 seconds back from scene 9", back);
    viewer_command(ViewerCommand::previous_scene);
    expect_paused_on("this scene's start", scene8);
    viewer_command(ViewerCommand::previous_scene);
    expect_paused_on("within a second of it, the scene before", scene_start(n, 7));
    viewer_command(ViewerCommand::restart);
    expect_paused_on("the restart", 0);
    viewer_seek_to(1.0);
    expect_paused_on("the timeline's end: the last frame", clock_frame_count(n) - 1);
    for (int scene = 1; scene <= scene_count; ++scene) {
        const std::int64_t middle = (scene_start(n, scene) + (scene < scene_count ? scene_start(n, scene + 1)
                                                                                  : clock_frame_count(n))) /
                                    2;
        viewer_seek_to(fraction_of(n, middle));
        expect_paused_on(("the middle of scene " + std::to_string(scene)).c_str(), middle);
    }
    viewer_command(ViewerCommand::restart);
    expect_paused_on("the restart, again", 0);
    viewer_command(ViewerCommand::slower);
    viewer_command(ViewerCommand::slower);
    expect_plays_on("on at a quarter of the speed");
    EXPECT_EQ(shown.speed_divisor, 4);
}

// Paused, the picture, the display's time and the PC timer stay still, and
// Escape ends the show at once.
TEST_F(HeldRead, APauseHoldsTheFrameAndTheClockUntilEscape)
{
    start_live_show({"--pace", std::to_string(n)}, true);
    expect_paused_on("paused at the start", 0);
    viewer_command(ViewerCommand::next_scene);
    expect_paused_on("scene 2", scene_start(n, 2));
    const std::int64_t timer = read_pc_timer();
    const std::uint64_t picture = screen_digest();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const OsdState later = viewer_osd();
    EXPECT_TRUE(later.paused);
    EXPECT_EQ(later.frame, shown.frame);
    EXPECT_EQ(later.t, shown.t);
    EXPECT_EQ(read_pc_timer(), timer);
    EXPECT_EQ(screen_digest(), picture);
    EXPECT_FALSE(live_show_over());
}

// Playing, a jump is drawn by the program itself, and the show plays on
// from it exactly, forward and back.
TEST_F(HeldRead, JumpsWhilePlayingPlayOnExactly)
{
    start_live_show({"--pace", std::to_string(n)}, false);
    ASSERT_TRUE(wait_for_osd([](const OsdState& s) { return s.frame > 10; }).running);
    for (const int scene : {5, 2}) {
        const std::int64_t target = scene_start(n, scene);
        viewer_seek_to(fraction_of(n, target));
        wait_for_osd([&](const OsdState& s) { return s.scene == scene && s.frame > target; });
        viewer_command(ViewerCommand::toggle_pause);
        shown = wait_for_osd([&](const OsdState& s) { return s.paused; });
        ASSERT_GE(shown.frame, target);
        EXPECT_EQ(screen_digest(), digests->at(static_cast<std::size_t>(shown.frame)))
            << "played on from a jump to frame " << target << " to " << shown.frame;
        viewer_command(ViewerCommand::toggle_pause);
        wait_for_osd([](const OsdState& s) { return !s.paused; });
    }
}

// --loop: the read that would reach the end goes to frame 0, and the show
// plays on from there as from its start.
TEST_F(HeldRead, LoopsAtTheEndIntoTheFirstFrame)
{
    constexpr int slow = 10;
    const std::vector<std::uint64_t> at_slow = render_digests(slow);
    const std::int64_t frames = clock_frame_count(slow);
    ASSERT_EQ(static_cast<std::int64_t>(at_slow.size()), frames);
    start_live_show({"--pace", std::to_string(slow), "--loop"}, false);
    ASSERT_TRUE(wait_for_osd([&](const OsdState& s) { return s.frame >= frames - 5; }).running);
    ASSERT_TRUE(
        wait_for_osd([&](const OsdState& s) { return s.frame >= 0 && s.frame < frames / 2; }).running);
    viewer_command(ViewerCommand::toggle_pause);
    shown = wait_for_osd([](const OsdState& s) { return s.paused; });
    ASSERT_TRUE(shown.running) << "the show ended at its end";
    ASSERT_GE(shown.frame, 0);
    EXPECT_EQ(screen_digest(), at_slow.at(static_cast<std::size_t>(shown.frame)))
        << "frame " << shown.frame << " of the second time round";
}

// The show on the test's thread, as the program runs it, paced.
DemoClock start_paced(int n)
{
    headless_restart_timer();
    host_keys_forget();
    std::string rate = std::to_string(n);
    char program[] = "brondavo", pace[] = "--pace";
    char* argv[] = {program, pace, rate.data(), nullptr};
    host_command_line(3, argv);
    return clock_start(DemoClock{}, demo_clock_period);
}

// A paced run is the frame clock itself: every frame the program draws is
// brondavo-render's, at its T, from clock_start's second reading on; and
// commands given between two frames land exactly, in order: a jump the
// program draws, a step or a jump the viewer draws paused and a resume
// from there, whatever the speed.
TEST(PacedRun, DrawsTheRendersFramesAndCommandsBetweenFramesLandExactly)
{
    if (!start_as_the_program()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 24;
    const std::vector<std::uint64_t> digests = render_digests(n);
    ASSERT_EQ(static_cast<std::int64_t>(digests.size()), clock_frame_count(n));
    const std::int64_t scene2 = scene_start(n, 2), scene5 = scene_start(n, 5);
    using C = ViewerCommand;
    const struct {
        const char* what;
        std::int64_t at;  // given after frame `at` is drawn
        std::vector<C> commands;
        std::int64_t drawn_paused;  // the picture the viewer drew, or -1
        std::int64_t next;          // the frame the program draws next
    } cases[] = {
        {"a jump and a pause and a resume at once",
         40,
         {C::next_scene, C::toggle_pause, C::toggle_pause},
         scene2,
         scene2 + 1},
        {"a step back while playing, then a resume",
         scene2 + 5,
         {C::step_back, C::toggle_pause},
         scene2 + 4,
         scene2 + 5},
        {"slower: the clock's frames, further apart", scene2 + 8, {C::slower, C::slower}, -1, scene2 + 9},
        {"back to normal, and three scenes on",
         scene2 + 10,
         {C::normal_speed, C::next_scene, C::next_scene, C::next_scene},
         -1,
         scene5},
        {"two steps on, paused, and a resume",
         scene5 + 2,
         {C::step_forward, C::step_forward, C::toggle_pause},
         scene5 + 4,
         scene5 + 5},
        {"5 seconds on",
         scene5 + 7,
         {C::seek_forward},
         -1,
         frame_at_count(n, count_of(n, scene5 + 7) + 5 * pc_timer_hz)},
        {"the restart", scene5 + 130, {C::restart}, -1, 0},
    };
    DemoClock clock = start_paced(n);
    std::int64_t k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (; k <= c.at; ++k) {
            ASSERT_EQ(clock.now, frame_time(k, n)) << "frame " << k;
            render_scenes(clock.now);
            present_frame(frame, 32);
            ASSERT_EQ(screen_digest(), digests[static_cast<std::size_t>(k)]) << "frame " << k;
            if (k == c.at) {
                for (const C command : c.commands) viewer_command(command);
            }
            clock = clock_update(clock);
        }
        if (c.drawn_paused >= 0) {
            EXPECT_EQ(screen_digest(), digests[static_cast<std::size_t>(c.drawn_paused)]);
        }
        k = c.next;
    }
    for (const std::int64_t end = k + 3; k < end; ++k) {
        ASSERT_EQ(clock.now, frame_time(k, n)) << "frame " << k;
        render_scenes(clock.now);
        present_frame(frame, 32);
        ASSERT_EQ(screen_digest(), digests[static_cast<std::size_t>(k)]) << "frame " << k;
        clock = clock_update(clock);
    }
    headless_restart_timer();
}

// A seek while playing: the program draws frame k, and the card plays the
// tape from frame k's first sample, as brondavo-capture's sound has it,
// faded in from what the buffer held; the buffer still drains, unheard.
TEST(SeekWhilePlaying, TheProgramDrawsFrameKAndTheCardPlaysItsSound)
{
    if (!start_as_the_program()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 60;
    const std::int64_t k = 132 * n;  // in the closing fade, where the volume falls
    constexpr int period = 4096;
    const std::vector<std::int16_t> captured = captured_sound("132", "132.5");
    ASSERT_GE(captured.size(), 2u * period * 2) << "brondavo-capture failed";
    const std::vector<std::uint64_t> digests = render_digests(n);
    ASSERT_FALSE(digests.empty());

    // The live player's sound in the card's buffer: a ramp no tape holds.
    sound_buffer_reset(sound_buffer_max_bytes / 2);
    int written = 0;
    for (SoundRun run = sound_buffer_next_run(); run.count > 0; run = sound_buffer_next_run()) {
        for (int i = 0; i < run.count / 2; ++i)
            reinterpret_cast<std::int16_t*>(run.bytes)[i] = static_cast<std::int16_t>(written + i);
        written += run.count / 2;
        sound_buffer_commit(run.count);
    }
    std::vector<std::int16_t> live(period * 2);
    sound_buffer_peek(reinterpret_cast<std::uint8_t*>(live.data()), period * 4);

    DemoClock clock = start_paced(n);
    render_scenes(clock.now);
    present_frame(frame, 32);
    // The reference run has mixed the tape past frame k's stretch.
    ASSERT_TRUE(eventually([&] { return show_machine()->progress().frames_ready > k + n; }))
        << show_machine()->progress().why;
    viewer_seek_to(fraction_of(n, k));
    clock = clock_update(clock);
    ASSERT_EQ(clock.now, frame_time(k, n));
    render_scenes(clock.now);
    present_frame(frame, 32);
    EXPECT_EQ(screen_digest(), digests[static_cast<std::size_t>(k)]);

    const int free_before = sound_buffer_free_bytes();
    std::vector<std::int16_t> heard(period * 2);
    sound_card_play(reinterpret_cast<std::uint8_t*>(heard.data()), period * 4);
    EXPECT_EQ(sound_buffer_free_bytes() - free_before, period * 4) << "the buffer did not drain";
    const int fade = 44100 * card_fade_ms / 1000;
    for (int i = 0; i < period * 2; ++i) {
        const int f = i / 2;
        const int expected = f < fade ? (live[i] * (fade - f) + captured[i] * f) / fade : captured[i];
        ASSERT_EQ(heard[i], expected) << "sample frame " << f << " of frame " << k << "'s sound";
    }
    // The next period goes on where this one ended.
    clock = clock_update(clock);
    ASSERT_EQ(clock.now, frame_time(k + 1, n));
    sound_card_play(reinterpret_cast<std::uint8_t*>(heard.data()), period * 4);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), captured.begin() + period * 2));
    headless_restart_timer();
}

}  // namespace
