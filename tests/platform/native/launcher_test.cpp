// Started from a desktop launcher, with no terminal to read it on, every
// message the program prints stays on the window's text screen until a key
// or the close: the window opens at the very start, before the pack is
// read, and holds at every end.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/core/support/session.h"
#include "tests/platform/support/window_pictures.h"

namespace {

namespace fs = std::filesystem;

const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
const std::string prompt_120 = "Mode 120: 320*200*32 (fast) Use it? [Y,N] ";
constexpr int start_up_ms = 120000;

class Launcher : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missing_show_files();
        if (!missing.empty()) GTEST_SKIP() << "the show cannot run yet: " << missing;
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        dir = fs::temp_directory_path() / ("brondavo-launcher-" + std::to_string(getpid()));
        fs::create_directories(dir / "pictures");
        fs::create_directories(dir / "empty");
        std::ofstream(dir / "no-input").flush();
        setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);
        ASSERT_TRUE(start_x_server(&x)) << "Xvfb did not start";
    }
    void TearDown() override
    {
        end_session(&session);
        stop_x_server(&x);
        unsetenv("XDG_PICTURES_DIR");
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // As a launcher starts it: standard input at its end.
    void start()
    {
        ASSERT_TRUE(start_session(&session, x.display, (dir / "no-input").c_str()));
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
    fs::path dir;
    XServer x;
    Session session;
    std::string window;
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
