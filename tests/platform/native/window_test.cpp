// The window as the stand-in PC's one screen, met as a user launching the
// show from a desktop meets it: standard input is not a terminal, so the
// prompts are answered, the show ended and the last screen left in the
// window. What the window shows is read back with F12, whose PNG holds the
// screen with every pixel an exact block.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/support/session.h"
#include "tests/platform/support/launched_show.h"
#include "tests/platform/support/window_pictures.h"

namespace {

namespace fs = std::filesystem;

const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
const std::string prompt_120 = "Mode 120: 320*200*32 (fast) Use it? [Y,N] ";
const std::string desktop_id = "org.brondavo.Brondavo";
const std::string fullscreen_geometry =
    "Position: 0,0 (screen: 0) Geometry: 1024x768";  // Xvfb's whole screen
constexpr int start_up_ms = 120000;

// The console from the first prompt on, without the screenshots' lines on standard error.
std::string console(const std::string& output)
{
    std::string out = output.substr(std::min(output.size(), output.find("Mode ")));
    const std::string said = "brondavo: screenshot saved as ";
    for (std::size_t at; (at = out.find(said)) != std::string::npos;) {
        const std::size_t end = out.find("\r\n", at);
        out.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    }
    return out;
}

bool lit(const Picture& p)
{
    for (unsigned char v : p.rgb)
        if (v != 0) return true;
    return false;
}

// The build's show takes `option` (its --help lists it).
bool program_takes(const std::string& option)
{
    FILE* pipe = popen((run_directory() + "/brondavo --help 2>&1").c_str(), "r");
    if (pipe == nullptr) return false;
    std::string help;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) help.append(buffer, n);
    pclose(pipe);
    return help.find(option) != std::string::npos;
}

// Whether brondavo-render --fps `fps` draws `picture` (320x200 RGB) as one of
// its frames; it is read until then, and no further.
bool rendered_at(int fps, const Picture& picture)
{
    const std::string command = "cd '" + run_directory() +
                                "' && ./brondavo-render --pack brondavo.dat --fps " + std::to_string(fps) +
                                " --raw - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    std::vector<unsigned char> frame(picture.rgb.size());
    bool found = false;
    while (!found && !frame.empty() && fread(frame.data(), 1, frame.size(), pipe) == frame.size())
        found = frame == picture.rgb;
    pclose(pipe);
    return found;
}

class Window : public LaunchedShow {
protected:
    void SetUp() override
    {
        LaunchedShow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Standard input at its end, as from a desktop launcher: the keys come from the window.
        ASSERT_TRUE(start_launched());
        ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
        ASSERT_TRUE(eventually([&] { return !(window = visible_window(x.display)).empty(); }, 15000))
            << "no window at the prompt";
    }
    void press(const std::string& keys) { press_in_window(x.display, window, keys); }
    Picture screenshot() { return f12_picture(x.display, window, &session, dir / "pictures"); }
    std::string geometry()
    {
        return x_command(x.display,
                         "xdotool getwindowgeometry " + window + " | tail -n +2 | tr -s ' \\n' ' '");
    }
};

TEST_F(Window, PromptsAnsweredInTheWindowTheShowAndTheFpsLineOnTheTextScreen)
{
    Picture prompt = screenshot();
    EXPECT_EQ(prompt.width, 3200);  // 640x400 text pixels, each 5x6
    EXPECT_EQ(prompt.height, 2400);
    const Picture prompt_screen = unblock(prompt, 5, 6);
    EXPECT_TRUE(prompt_screen.rgb == text_screen_with(prompt_10f).rgb)
        << "the window does not show the prompt";

    press("n");
    ASSERT_TRUE(wait_for_output(&session, prompt_120, 10000)) << session.output;
    press("y");
    std::this_thread::sleep_for(std::chrono::seconds(2));  // a show ended in its first second has no fps line
    const Picture show = screenshot();
    EXPECT_EQ(show.width, 1600);
    EXPECT_EQ(show.height, 1200);
    const Picture frame = unblock(show, 5, 6);
    EXPECT_EQ(frame.width, 320) << "the blocks of the 320x200 picture are not exact";
    EXPECT_TRUE(lit(frame)) << "the show's picture is black";

    press("Escape");
    ASSERT_TRUE(wait_for_output(&session, "fps: ", 20000)) << session.output;
    ASSERT_TRUE(wait_for_output(&session, " ", 100));
    const std::string shown = console(session.output);
    const std::string line = shown.substr(shown.find("fps: "));
    ASSERT_EQ(console(session.output), prompt_10f + prompt_120 + "y" + line);
    // No terminal: the text screen with the frame-rate line stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(visible_window(x.display).empty()) << "the window went with the show";
    const Picture last = unblock(screenshot(), 5, 6);
    EXPECT_TRUE(last.rgb == text_screen_with(line).rgb) << "the text screen does not show '" << line << "'";

    press("space");
    ASSERT_TRUE(wait_for_exit(&session, 20000)) << "a key did not end the program";
    EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 0) << session.status;
}

TEST_F(Window, HasTheIconAndTheDesktopIdAsItsClassAndAltEnterAndF11FillTheScreenAndGoBackAndReachNoPrompt)
{
    if (fs::exists(fs::path(run_directory()) / "brondavo-icon.bmp")) {
        EXPECT_NE(x_command(x.display, "xprop -id " + window + " _NET_WM_ICON").find("Icon ("),
                  std::string::npos)
            << "the window has no icon";
    }
    // Docks pair the window with its launcher by its class: the desktop id, which the entry names.
    EXPECT_EQ(x_command(x.display, "xprop -id " + window + " WM_CLASS"),
              "WM_CLASS(STRING) = \"" + desktop_id + "\", \"" + desktop_id + "\"");
    std::ifstream entry(std::string(BRONDAVO_SOURCE_DIR) + "/packaging/" + desktop_id + ".desktop");
    std::string line, named;
    while (std::getline(entry, line))
        if (line.rfind("StartupWMClass=", 0) == 0) named = line.substr(line.find('=') + 1);
    EXPECT_EQ(named, desktop_id) << "the desktop entry does not name the window's class";
    const std::string windowed = geometry();
    EXPECT_NE(windowed.find("Geometry: 640x480"), std::string::npos) << windowed;
    for (const char* key : {"alt+Return", "F11"}) {
        press(key);
        EXPECT_TRUE(
            eventually([&] { return geometry().find(fullscreen_geometry) != std::string::npos; }, 5000))
            << key << ": " << geometry();
        press(key);
        EXPECT_TRUE(eventually([&] { return geometry() == windowed; }, 5000)) << key << ": " << geometry();
    }
    wait_for_output(&session, prompt_120, 500);
    EXPECT_EQ(session.output.substr(session.output.find("Mode ")), prompt_10f)
        << "a host key answered the prompt";

    // Closing the window answers every prompt: no mode, and the program ends.
    ASSERT_TRUE(close_window(x.display, window));
    ASSERT_TRUE(wait_for_exit(&session, 20000)) << session.output;
    EXPECT_EQ(session.output.substr(session.output.find("Mode ")),
              prompt_10f + prompt_120 + "No mode selected!\r\n");
}

// Waiting at the prompt, nothing changes: the window is drawn again only
// when the text screen does.
TEST_F(Window, IdleAtThePromptIsNotDrawnAgainUntilTheTextChanges)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first frames drawn
    const int idle = count_window_updates(x.display, window, 1500);
    if (idle < 0) GTEST_SKIP() << "the X server or libXdamage cannot count the window's updates";
    EXPECT_LE(idle, 1) << "drawn again while nothing changed";
    std::future<int> answered =
        std::async(std::launch::async, [&] { return count_window_updates(x.display, window, 1500); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    press("n");
    EXPECT_GE(answered.get(), 1) << "not drawn when the text screen changed";
    EXPECT_TRUE(wait_for_output(&session, prompt_120, 10000)) << session.output;
}

// The viewer's display is the window's, drawn over the picture: F12 saves
// the frame itself, as brondavo-render draws it, with the display kept on.
TEST_F(Window, F12SavesAPausedFrameAsTheRendererDrawsItWithoutTheViewersDisplay)
{
    if (!program_takes("--pace")) GTEST_SKIP() << "this build's show has no viewer";
    press("n");
    ASSERT_TRUE(wait_for_output(&session, prompt_120, 10000)) << session.output;
    press("y");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Paused, then a step to the clock's next frame, the display kept on.
    press("space period o");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Picture frame = unblock(screenshot(), 5, 6);
    ASSERT_EQ(frame.width, 320) << "the blocks of the 320x200 picture are not exact";
    // Xvfb names no refresh rate: the frame clock's 60.
    EXPECT_TRUE(rendered_at(60, frame)) << "F12's picture is no frame of brondavo-render --fps 60";
    press("Escape");
    EXPECT_TRUE(wait_for_output(&session, "fps: ", 20000)) << "Escape did not end the paused show";
}

// The window options, applied as the window opens; --window undoes an
// earlier --fullscreen, and F11 goes back to the size asked for.
struct Opening {
    const char* name;
    std::vector<std::string> arguments;
    const char* geometry;  // at the prompt
    const char* windowed;  // after F11, when it opened fullscreen
    const char* said;      // on standard error
};
void PrintTo(const Opening& o, std::ostream* out)
{
    *out << o.name;
}

class WindowOpened : public Window, public testing::WithParamInterface<Opening> {
protected:
    void SetUp() override
    {
        if (!program_takes("--fullscreen")) GTEST_SKIP() << "this build's show takes no window options";
        session.arguments = GetParam().arguments;
        Window::SetUp();
    }
};

TEST_P(WindowOpened, AsAsked)
{
    const Opening& o = GetParam();
    EXPECT_TRUE(eventually([&] { return geometry().find(o.geometry) != std::string::npos; }, 5000))
        << geometry();
    if (o.windowed != nullptr) {
        press("F11");
        EXPECT_TRUE(eventually([&] { return geometry().find(o.windowed) != std::string::npos; }, 5000))
            << "F11: " << geometry();
    }
    if (o.said != nullptr) {
        EXPECT_NE(session.output.find(o.said), std::string::npos) << session.output;
    }
}

const Opening openings[] = {
    {"size", {"--size", "800x600"}, "Geometry: 800x600", nullptr, nullptr},
    {"scale", {"--size=3x"}, "Geometry: 960x720", nullptr, nullptr},
    {"fullscreen", {"--fullscreen"}, fullscreen_geometry.c_str(), "Geometry: 640x480", nullptr},
    {"fullscreen_at_a_size",
     {"--size", "800x600", "--fullscreen"},
     fullscreen_geometry.c_str(),
     "Geometry: 800x600",
     nullptr},
    {"window_after_fullscreen", {"--fullscreen", "--window"}, "Geometry: 640x480", nullptr, nullptr},
    {"absent_display", {"--display", "5"}, "Geometry: 640x480", nullptr, "there is no display 5"},
};
INSTANTIATE_TEST_SUITE_P(Options, WindowOpened, testing::ValuesIn(openings),
                         [](const testing::TestParamInfo<Opening>& opening) {
                             return std::string(opening.param.name);
                         });

}  // namespace
