// Started from a desktop launcher, with no terminal to read it on, every
// message the program prints stays on the window's text screen until a key
// or the close: the window opens at the very start, before the pack is
// read, and holds at every end.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/core/support/session.h"
#include "tests/platform/support/launched_show.h"
#include "tests/platform/support/window_pictures.h"

namespace {

namespace fs = std::filesystem;

const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
const std::string prompt_120 = "Mode 120: 320*200*32 (fast) Use it? [Y,N] ";
constexpr int start_up_ms = 120000;

class Launcher : public LaunchedShow {
protected:
    // As a launcher starts it: standard input at its end.
    void start()
    {
        ASSERT_TRUE(start_launched());
        ASSERT_TRUE(eventually([&] { return !(window = visible_window(x.display)).empty(); }, start_up_ms))
            << "no window: " << session.output;
    }
    // The screen shows `text` and stays: the program waits for a key.
    void expect_kept(const std::string& text)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_FALSE(visible_window(x.display).empty()) << "the window went";
        EXPECT_FALSE(session.exited) << session.output;
        const Picture screen = unblock(f12_picture(x.display, window, &session, dir / "pictures"), 5, 6);
        EXPECT_TRUE(screen.rgb == text_screen_with(text).rgb)
            << "the text screen does not show '" << text << "'";
    }
};

TEST_F(Launcher, EnterAtBothPromptsLeavesNoModeSelectedOnTheScreenUntilAKey)
{
    start();
    ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
    press_in_window(x.display, window, "Return");
    ASSERT_TRUE(wait_for_output(&session, prompt_120, 10000)) << session.output;
    press_in_window(x.display, window, "Return");
    ASSERT_TRUE(wait_for_output(&session, "No mode selected!", 10000)) << session.output;
    expect_kept(prompt_10f + prompt_120 + "No mode selected!\n");
    press_in_window(x.display, window, "space");
    ASSERT_TRUE(wait_for_exit(&session, 20000)) << "a key did not end the program";
    EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 0) << session.status;
}

TEST_F(Launcher, AMissingPackLeavesItsMessageOnTheScreenUntilTheClose)
{
    fs::create_directories(dir / "empty");
    session.directory = (dir / "empty").string();
    session.environment = {"HOME=" + (dir / "empty").string(), "XDG_DATA_HOME",
                           "XDG_DATA_DIRS=" + (dir / "nowhere").string(),
                           "BRONDAVO_DATA_DIR=" + (dir / "nowhere").string()};
    start();
    ASSERT_TRUE(wait_for_output(&session, "fileopenerror", start_up_ms)) << session.output;
    expect_kept("fileopenerror");
    ASSERT_TRUE(close_window(x.display, window));
    ASSERT_TRUE(wait_for_exit(&session, 20000)) << "the close did not end the program";
    EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 1) << session.status;
}

}  // namespace
