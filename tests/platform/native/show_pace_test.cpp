// The real program with the show's options, in a terminal, its window on an
// X server of its own: --mode answers the prompts with the bytes a typed
// answer gives, and --pace display presents one frame per refresh, so the
// frame-rate line reads the refresh rate (Xvfb's is unknown: 60).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/core/support/session.h"
#include "tests/platform/support/launched_show.h"
#include "tests/platform/support/window_pictures.h"

namespace {

const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
const std::string prompt_120 = "Mode 120: 320*200*32 (fast) Use it? [Y,N] ";
constexpr int start_up_ms = 120000;

TEST(ShowPace, ModeFastAnswersAsTypedAndPaceDisplayDrawsOneFrameARefresh)
{
    const std::string why_not = why_no_show_under_x();
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    XServer x;
    ASSERT_TRUE(start_x_server(&x));
    Session session;
    session.arguments = {"--mode", "fast", "--pace", "display"};
    ASSERT_TRUE(start_session(&session, x.display));
    const std::string answered = prompt_10f + prompt_120 + "y";
    ASSERT_TRUE(wait_for_output(&session, answered, start_up_ms)) << session.output;
    std::string window;
    ASSERT_TRUE(eventually([&] { return !(window = visible_window(x.display)).empty(); }, 15000));
    std::this_thread::sleep_for(std::chrono::milliseconds(5500));
    press_in_window(x.display, window, "Escape");
    ASSERT_TRUE(wait_for_exit(&session, 20000)) << session.output;
    const std::string console = session.output.substr(session.output.find("Mode "));
    ASSERT_EQ(console.rfind(answered + "fps: ", 0), 0u) << console;
    const int rate = std::atoi(console.c_str() + answered.size() + 5);
    // Frames over whole seconds: 5.5 s read as 5 give up to 66.
    EXPECT_GE(rate, 50) << console;
    EXPECT_LE(rate, 75) << console;
    EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 0) << session.status;
    end_session(&session);
    stop_x_server(&x);
}

}  // namespace
