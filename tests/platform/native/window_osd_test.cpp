// The window's on-screen display, in this process under Xvfb: the display
// thread draws it over the picture for a moment after a viewer command and
// keeps it out of F12's picture, which it confirms; its timeline seeks
// where it is pressed and follows a drag; the viewer's keys give commands
// in graphics mode and are the PC's in text mode; a message shows in any
// mode. The viewer's state is
// set here as the show would set it (platform/pc/viewer_queue.h), and what
// the window asks for is read back from the same queue.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/display_window.h"
#include "platform/native/frame_exchange.h"
#include "platform/native/osd_layout.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/viewer_queue.h"
#include "tests/core/support/session.h"
#include "tests/platform/support/window_pictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int frame_width = 320;
constexpr int frame_height = 200;
constexpr int window_width = 640;  // the default window on Xvfb's 1024x768: 2 x 320x240
constexpr int window_height = 480;
constexpr SDL_Rect area{0, 0, window_width, window_height};
constexpr std::int32_t scene_starts[9] = {655, 7000, 14000, 21000, 33000, 45000, 60000, 75000, 85000};

std::uint8_t frame_pixel(int x, int y, int channel)
{
    return static_cast<std::uint8_t>(channel == 0 ? x : channel == 1 ? y : (x * 3 + y) & 0xFF);
}

void hand_over_graphics()
{
    FrameSlot* slot = frame_to_fill();
    slot->layout = ScreenLayout{0x120, frame_width, frame_height, 32, frame_width * 4};
    slot->cursor = -1;
    for (int y = 0; y < frame_height; ++y)
        for (int x = 0; x < frame_width; ++x)
            for (int c = 0; c < 4; ++c)
                slot->pixels[(y * frame_width + x) * 4 + c] = c < 3 ? frame_pixel(x, y, 2 - c) : 0;
    publish_frame();
}

void hand_over_text()
{
    FrameSlot* slot = frame_to_fill();
    slot->layout = text_mode_layout;
    slot->cursor = 0;
    for (int k = 0; k < text_memory_bytes; k += 2) {
        slot->pixels[k] = ' ';
        slot->pixels[k + 1] = 0x07;
    }
    publish_frame();
}

// The show's part of the state, as the program's thread publishes it.
void show_state(bool pinned_by_test = false)
{
    OsdState s{};
    s.paused = true;
    s.speed_divisor = 2;
    s.frames_per_second = 60;
    s.frame = 1234;
    s.frame_count = 8200;
    s.t = 13100;
    s.seconds = 71.98;
    s.scene = 3;
    s.scene_name = "title bands";
    s.scene_count = 9;
    std::memcpy(s.scene_starts, scene_starts, sizeof scene_starts);
    s.timeline_start = 655;
    s.timeline_end = 90000;
    s.position = (13100.0 - 655) / (90000 - 655);
    viewer_queue_show(s);
    if (pinned_by_test) viewer_command(ViewerCommand::toggle_osd);
}

// Rows [from, to) of the window's picture on the X screen differ between two shots.
bool rows_differ(const Screenshot& a, const Screenshot& b, int from, int to)
{
    const std::size_t row = static_cast<std::size_t>(a.width) * 3;
    return a.rgb.size() != b.rgb.size() ||
           a.rgb.compare(row * from, row * (to - from), b.rgb, row * from, row * (to - from)) != 0;
}

class WindowOsd : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) return;
        pictures = fs::temp_directory_path() / ("brondavo-osd-" + std::to_string(getpid()));
        fs::create_directories(pictures);
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        if (!start_x_server(&x)) return;
        setenv("DISPLAY", x.display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // As the end-to-end tests: SDL's software renderer, no GL behind it.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        if (!window_start(false)) return;
        hand_over_graphics();
        window_set_visible(true);
        eventually([] { return !(window = visible_window(x.display)).empty(); }, 10000);
    }
    static void TearDownTestSuite()
    {
        window_stop();
        stop_x_server(&x);
        std::error_code ignored;
        fs::remove_all(pictures, ignored);
    }
    void SetUp() override
    {
        if (window.empty()) GTEST_SKIP() << "no window under Xvfb (Xvfb or xdotool missing?)";
        viewer_queue_forget();
        host_keys_forget();
        hand_over_graphics();
        viewer_queue_accept(true);
        show_state();
    }
    void TearDown() override
    {
        viewer_queue_accept(false);
        viewer_queue_forget();
        host_keys_forget();
    }
    static void xdotool(const std::string& what) { x_command(x.display, "xdotool " + what); }
    static Screenshot shot()
    {
        Screenshot s;
        EXPECT_TRUE(take_screenshot(x.display, window, &s));
        return s;
    }
    // Until the window shows the same thing on two shots a refresh apart.
    static Screenshot settled_shot()
    {
        Screenshot last = shot();
        for (int k = 0; k < 50; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            Screenshot next = shot();
            if (next.rgb == last.rgb) return next;
            last = next;
        }
        return last;
    }
    // Once the window shows something other than `before`, settled.
    static Screenshot settled_shot_unlike(const Screenshot& before)
    {
        eventually([&] { return shot().rgb != before.rgb; }, 5000);
        return settled_shot();
    }
    static std::vector<ViewerRequest> requests()
    {
        std::vector<ViewerRequest> out;
        for (ViewerRequest r; viewer_queue_take(&r);) out.push_back(r);
        return out;
    }
    static inline XServer x;
    static inline std::string window;
    static inline fs::path pictures;
};

TEST_F(WindowOsd, ShownOverThePictureForAMomentAfterACommandAndNeverInF12)
{
    const Screenshot plain = settled_shot();
    ASSERT_EQ(plain.width, window_width);
    viewer_command(ViewerCommand::toggle_pause);
    const Screenshot with_osd = settled_shot_unlike(plain);
    const OsdLayout o = osd_layout(area);
    EXPECT_TRUE(rows_differ(plain, with_osd, o.band.y, window_height)) << "no display over the picture";
    EXPECT_FALSE(rows_differ(plain, with_osd, 0, o.band.y)) << "the display reaches above its band";

    // F12 now: the frame, every pixel a 5x6 block, with nothing of the display.
    const std::size_t before = std::distance(fs::directory_iterator(pictures), fs::directory_iterator{});
    xdotool("key --window " + window + " F12");
    std::string saved;
    ASSERT_TRUE(eventually(
        [&] {
            for (const auto& e : fs::directory_iterator(pictures)) saved = e.path();
            return std::distance(fs::directory_iterator(pictures), fs::directory_iterator{}) >
                   static_cast<long>(before);
        },
        10000));
    Picture shot;
    ASSERT_TRUE(eventually([&] { return read_png(saved, &shot); }, 5000)) << saved;
    const int w = shot.width, h = shot.height;
    ASSERT_EQ(w, frame_width * 5);
    ASSERT_EQ(h, frame_height * 6);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int px = 0; px < w; ++px)
            for (int c = 0; c < 3; ++c)
                wrong +=
                    shot.rgb[(static_cast<std::size_t>(y) * w + px) * 3 + c] != frame_pixel(px / 5, y / 6, c);
    EXPECT_EQ(wrong, 0) << "F12's picture is not the frame";
    EXPECT_TRUE(eventually([&] { return viewer_osd().message == "saved " + saved; }, 2000))
        << "no confirmation naming " << saved << ": '" << viewer_osd().message << "'";

    // About 2 s after the last command, and 3 s after the confirmation, gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(3400));
    EXPECT_FALSE(rows_differ(plain, settled_shot(), 0, window_height)) << "the display stayed";
}

TEST_F(WindowOsd, KeptOnItIsDrawnOnlyWhenWhatItShowsChanges)
{
    show_state(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const int idle = count_window_updates(x.display, window, 1000);
    if (idle < 0) GTEST_SKIP() << "the X server or libXdamage cannot count the window's updates";
    EXPECT_LE(idle, 1) << "drawn again while the display showed the same";
    std::future<int> changing =
        std::async(std::launch::async, [] { return count_window_updates(x.display, window, 1000); });
    for (int k = 0; k < 10; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        show_state();  // a new serial: the show moved on
    }
    EXPECT_GE(changing.get(), 5) << "not drawn again as the show moved on";
    const Screenshot pinned = settled_shot();
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    EXPECT_FALSE(rows_differ(pinned, settled_shot(), 0, window_height)) << "a kept display went away";
}

TEST_F(WindowOsd, APressOnTheTimelineSeeksWhereItIsAndADragFollows)
{
    const OsdLayout o = osd_layout(area);
    const int row = o.timeline.y + o.timeline.h / 2;
    auto x_at = [&](double f) { return std::to_string(timeline_x(o.timeline, f)); };
    const double pixel = 1.0 / (o.timeline.w - 1);

    xdotool("mousemove --window " + window + " " + x_at(0.25) + " " + std::to_string(row) + " click 1");
    std::vector<ViewerRequest> got;
    ASSERT_TRUE(eventually([&] { return !(got = requests()).empty(); }, 5000)) << "a press gave no seek";
    ASSERT_TRUE(got.back().seek);
    EXPECT_NEAR(got.back().fraction, 0.25, pixel);

    xdotool("mousemove --window " + window + " " + x_at(0.5) + " " + std::to_string(row) + " mousedown 1");
    xdotool("mousemove --window " + window + " " + x_at(0.75) + " " + std::to_string(row - 40) +
            " mouseup 1");
    // The last seek the drag gave is where it let go.
    auto let_go_at = [&](double f) {
        for (ViewerRequest r; viewer_queue_take(&r);) got.push_back(r);
        return !got.empty() && got.back().seek && std::abs(got.back().fraction - f) <= pixel;
    };
    got.clear();
    EXPECT_TRUE(eventually([&] { return let_go_at(0.75); }, 5000))
        << "the drag did not follow the pointer: " << (got.empty() ? -1 : got.back().fraction);

    // Above the band a press is no seek.
    xdotool("mousemove --window " + window + " " + x_at(0.5) + " 20 click 1");
    xdotool("mousemove --window " + window + " " + x_at(0.5) + " " + std::to_string(row) + " click 1");
    ASSERT_TRUE(eventually([&] { return !(got = requests()).empty(); }, 5000));
    ASSERT_EQ(got.size(), 1u) << "a press above the timeline seeked";
    EXPECT_NEAR(got[0].fraction, 0.5, pixel);
}

TEST_F(WindowOsd, ViewerKeysGiveCommandsInGraphicsModeAndAreThePcsInTextMode)
{
    xdotool("key --window " + window + " --delay 30 period bracketleft o");
    std::vector<ViewerRequest> got;
    ASSERT_TRUE(eventually([&] { return !(got = requests()).empty() && got.size() >= 2; }, 5000));
    ASSERT_EQ(got.size(), 2u);  // o is done at once, in the queue's own state
    EXPECT_EQ(got[0].command, ViewerCommand::step_forward);
    EXPECT_EQ(got[1].command, ViewerCommand::slower);
    EXPECT_TRUE(viewer_osd().pinned);
    EXPECT_EQ(host_keys_waiting(), 0) << "a viewer key reached the PC";

    hand_over_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xdotool("key --window " + window + " --delay 30 period space");
    EXPECT_TRUE(eventually([] { return host_keys_waiting() == 2; }, 5000)) << host_keys_waiting();
    EXPECT_TRUE(requests().empty()) << "a key in text mode gave a viewer command";
}

TEST_F(WindowOsd, AMessageShowsForAMomentInTextModeToo)
{
    // The text screen once it has replaced the picture: on a loaded machine
    // the picture can stay for two shots.
    const Screenshot picture = settled_shot();
    hand_over_text();
    viewer_queue_accept(false);
    const Screenshot plain = settled_shot_unlike(picture);
    viewer_message("saved /tmp/picture.png");
    const Screenshot with_message = settled_shot_unlike(plain);
    const OsdLayout o = osd_layout(area);
    const int message_bottom = o.message.y + o.message.h + o.message.h / 2;
    EXPECT_TRUE(rows_differ(plain, with_message, 0, message_bottom)) << "no message";
    EXPECT_FALSE(rows_differ(plain, with_message, message_bottom, window_height));
    std::this_thread::sleep_for(std::chrono::milliseconds(3400));
    EXPECT_FALSE(rows_differ(plain, settled_shot(), 0, window_height)) << "the message stayed";
}

}  // namespace
