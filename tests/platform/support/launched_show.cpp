/*
 * Gives each test a private X server and folder for the real show, or skips the test before either
 * is made. SetUp prepares the folder, the empty input file and the environment variable first, so
 * that a session started later finds them. TearDown goes the other way, ending the program before
 * the X server it draws on.
 */
#include "tests/platform/support/launched_show.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

std::string why_no_show_under_x()
{
    const std::string missing = missing_show_files();
    if (!missing.empty()) return "the show cannot run yet: " + missing;
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        return "Xvfb or xdotool is not installed";
    return "";
}

void LaunchedShow::SetUp()
{
    const std::string why_not = why_no_show_under_x();
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    dir = fs::temp_directory_path() / ("brondavo-launched-" + std::to_string(getpid()));
    fs::create_directories(dir / "pictures");
    std::ofstream(dir / "no-input").flush();
    setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);
    ASSERT_TRUE(start_x_server(&x)) << "Xvfb did not start";
}

void LaunchedShow::TearDown()
{
    end_session(&session);
    stop_x_server(&x);
    unsetenv("XDG_PICTURES_DIR");
    std::error_code ignored;
    // TearDown also runs after a skipped SetUp, when dir is still empty and there is nothing to
    // remove.
    if (!dir.empty()) fs::remove_all(dir, ignored);
}
