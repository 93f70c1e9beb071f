// The real brondavo binary as a user meets it: the prompt in a terminal, the
// show in a window on its own X server, the frame rate in the terminal after.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/core/support/session.h"

namespace {

// The prompts come in this order and without line breaks, so the tests expect them joined
// directly. A refusal shows no character after the prompt, while an accepted mode shows the y.
const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
const std::string prompt_120 = "Mode 120: 320*200*32 (fast) Use it? [Y,N] ";
constexpr int start_up_ms = 120000;  // unpacking, tables, decoding and the module, under sanitizers too

bool have_xvfb()
{
    // The shell returns 0 only when both tools are found.
    return std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") == 0;
}

// The console from the first prompt on: other lines (a sound library's
// complaints on standard error) may come before it.
std::string from_first_prompt(const std::string& output)
{
    const std::size_t at = output.find("Mode ");
    // Without a prompt the whole output is returned, so a failed comparison shows what the program
    // did print.
    return at == std::string::npos ? output : output.substr(at);
}

// The console from the first prompt on is `prompts` followed by the
// frame-rate line "fps: N "; *rate gets N.
bool prompts_then_fps(const std::string& console, const std::string& prompts, int* rate = nullptr)
{
    const std::string head = prompts + "fps: ";
    // The 2 stands for at least one digit and the closing blank. Checking the size first also
    // keeps the later substr in range.
    if (console.size() < head.size() + 2 || console.compare(0, head.size(), head) != 0 ||
        console.back() != ' ')
        return false;
    const std::string digits = console.substr(head.size(), console.size() - head.size() - 1);
    // Nine digits is the most that std::stoi surely fits in an int, and allowing only digits rules
    // out signs and any text after the number.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (rate != nullptr) *rate = std::stoi(digits);
    return true;
}

bool has_picture(const Screenshot& shot)
{
    int lit = 0;
    for (std::size_t i = 0; i < shot.rgb.size(); i += 3)
        if (shot.rgb[i] != 0 || shot.rgb[i + 1] != 0 || shot.rgb[i + 2] != 0) ++lit;
    // More than a twentieth of the pixels must be lit, 20,250 of a 900 by 450 window, so a few
    // stray pixels do not count as a picture. An empty screenshot gives 0 > 0, which is false.
    return lit > shot.width * shot.height / 20;
}

// Tests columns x0 up to but not including x1. There is no bounds check: the caller must know that
// the screenshot is at least x1 wide.
bool columns_black(const Screenshot& shot, int x0, int x1)
{
    for (int y = 0; y < shot.height; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                if (shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3 + c] != 0) return false;
    return true;
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missing_show_files();
        if (!missing.empty()) GTEST_SKIP() << "the show cannot run yet: " << missing;
    }
    // Runs after a failed or skipped test too, when the session or the server may never have
    // started. The program is ended before the X server it draws on.
    void TearDown() override
    {
        end_session(&session);
        stop_x_server(&x);
    }
    void start_with_window()
    {
        if (!have_xvfb()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        // The server has to be up first, because the session is started with the display stored in
        // x.
        ASSERT_TRUE(start_x_server(&x)) << "Xvfb did not start";
        ASSERT_TRUE(start_session(&session, x.display));
    }
    // Needs a successful wait_for_exit before it. The status is read only once the program has
    // exited, and its exit code means something only if no signal killed it.
    void expect_ends_cleanly(int exit_status = 0)
    {
        ASSERT_TRUE(session.exited);
        EXPECT_TRUE(WIFEXITED(session.status)) << "status " << session.status;
        EXPECT_EQ(WEXITSTATUS(session.status), exit_status);
        EXPECT_TRUE(terminal_as_found(session)) << "the terminal was left changed";
    }
    XServer x;
    Session session;
};

TEST_F(EndToEnd, AcceptedModeOpensTheWindowAndEscapeThereEndsTheShow)
{
    start_with_window();
    ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
    // While the prompt waits, the terminal takes single keys without echo.
    EXPECT_TRUE(eventually([&] { return terminal_in_character_mode(session); }, 2000));
    type_keys(&session, "n");
    ASSERT_TRUE(wait_for_output(&session, prompt_120, 5000)) << session.output;
    type_keys(&session, "y");

    std::string window;
    // The lambda keeps the window's id as it polls; the screenshots and the xdotool commands below
    // need it.
    ASSERT_TRUE(eventually([&] { return !(window = visible_window(x.display)).empty(); }, 15000))
        << session.output;
    // During the show the terminal takes single keys without echo too.
    EXPECT_TRUE(eventually([&] { return terminal_in_character_mode(session); }, 5000))
        << "keys typed in the terminal during the show would be echoed";
    Screenshot shot;
    ASSERT_TRUE(
        eventually([&] { return take_screenshot(x.display, window, &shot) && has_picture(shot); }, 20000))
        << "the window showed no picture";
    // The window opens at 4:3: at 640 by 480, for example, both sides are 1,920.
    EXPECT_EQ(shot.width * 3, shot.height * 4) << shot.width << "x" << shot.height;

    // Resized wider than 4:3, the picture keeps its shape between black borders.
    x_command(x.display,
              "xdotool windowmove --sync " + window + " 0 0 windowsize --sync " + window + " 900 450");
    Screenshot wide;
    EXPECT_TRUE(eventually(
        [&] {
            // At a height of 450 a 4:3 picture is 600 wide, leaving 150 black columns on each
            // side. The checks stop two columns short, at 148 and 752, to allow for the edge. The
            // size is tested first because columns_black would read outside a narrower screenshot.
            return take_screenshot(x.display, window, &wide) && wide.width == 900 && wide.height == 450 &&
                   columns_black(wide, 0, 148) && columns_black(wide, 752, 900) && has_picture(wide);
        },
        10000))
        << wide.width << "x" << wide.height;

    // A show ended within its first second writes no frame-rate line: let it run a little.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    x_command(x.display, "xdotool windowfocus --sync " + window + " key Escape");
    // Recorded at the moment the line first appears. Once the program has exited the window is
    // gone in any case, and the order could no longer be seen.
    bool window_gone_at_fps = false;
    ASSERT_TRUE(eventually(
        [&] {
            // The short 20 ms wait makes the window check follow closely on the line's arrival.
            wait_for_output(&session, "fps: ", 20);
            if (session.output.find("fps: ") == std::string::npos) return false;
            window_gone_at_fps = visible_window(x.display).empty();
            return true;
        },
        20000))
        << session.output;
    EXPECT_TRUE(window_gone_at_fps) << "the frame-rate line came while the window was still up";
    ASSERT_TRUE(wait_for_exit(&session, 20000));
    // Everything from the first prompt on must match, so a stray message during the show fails the
    // test too.
    EXPECT_TRUE(prompts_then_fps(from_first_prompt(session.output), prompt_10f + prompt_120 + "y"))
        << session.output;
    expect_ends_cleanly();
}

TEST_F(EndToEnd, ClosingTheWindowEndsTheShowAsEscapeDoes)
{
    start_with_window();
    ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
    type_keys(&session, "y");
    std::string window;
    ASSERT_TRUE(eventually([&] { return !(window = visible_window(x.display)).empty(); }, 15000))
        << session.output;
    Screenshot shot;  // the 24-bit mode is shown too
    EXPECT_TRUE(
        eventually([&] { return take_screenshot(x.display, window, &shot) && has_picture(shot); }, 20000));
    // Lets more than one whole second pass, since the frame-rate line expected below is not
    // written before that.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(close_window(x.display, window));
    ASSERT_TRUE(wait_for_exit(&session, 20000)) << session.output;
    EXPECT_TRUE(prompts_then_fps(from_first_prompt(session.output), prompt_10f + "y")) << session.output;
    expect_ends_cleanly();
}

TEST_F(EndToEnd, RefusingEveryModeSaysNoModeSelected)
{
    // The empty string starts the session without a display; refusing both modes must work without
    // one.
    ASSERT_TRUE(start_session(&session, ""));
    ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
    type_keys(&session, "n");
    ASSERT_TRUE(wait_for_output(&session, prompt_120, 5000)) << session.output;
    type_keys(&session, "\x1b[B");  // cursor down: one key, and it means No
    ASSERT_TRUE(wait_for_exit(&session, 10000)) << session.output;
    // The exact comparison shows that the three bytes of the cursor key were taken as one answer
    // and not echoed. The program's newline arrives as \r\n because the terminal translates it.
    EXPECT_EQ(from_first_prompt(session.output), prompt_10f + prompt_120 + "No mode selected!\r\n");
    expect_ends_cleanly();
}

TEST_F(EndToEnd, WithNoKeyEverToComeEveryModeIsRefused)
{
    ASSERT_TRUE(start_session(&session, "", "/dev/null"));  // as under CI: standard input at its end
    // No key is typed at all: the end of input has to count as No at both prompts, or this wait
    // runs out. It also covers the start-up, hence the long limit.
    ASSERT_TRUE(wait_for_exit(&session, start_up_ms)) << session.output;
    EXPECT_EQ(from_first_prompt(session.output), prompt_10f + prompt_120 + "No mode selected!\r\n");
    expect_ends_cleanly();
}

TEST_F(EndToEnd, WithoutADisplayTheModeCannotBeSet)
{
    ASSERT_TRUE(start_session(&session, ""));
    ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
    type_keys(&session, "y");
    ASSERT_TRUE(wait_for_exit(&session, 10000)) << session.output;
    // The message comes last and has no newline. The prompt seen above makes the output longer
    // than nine characters, so the subtraction cannot wrap.
    EXPECT_EQ(session.output.substr(session.output.size() - 9), "vesaerror") << session.output;
    EXPECT_NE(session.output.find("brondavo: no window"), std::string::npos) << session.output;
    expect_ends_cleanly(1);  // a start-up that failed
}

TEST_F(EndToEnd, CtrlCAtThePromptLeavesTheTerminalAsFound)
{
    ASSERT_TRUE(start_session(&session, ""));
    ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
    // Waits until the program has changed the terminal; an earlier key would not show that the
    // settings are put back.
    ASSERT_TRUE(eventually([&] { return terminal_in_character_mode(session); }, 2000));
    type_keys(&session, "\x03");
    ASSERT_TRUE(wait_for_exit(&session, 10000));
    // The program must die of the signal, not exit normally, so that its parent can see the
    // interruption. For that reason expect_ends_cleanly does not fit here.
    EXPECT_TRUE(WIFSIGNALED(session.status) && WTERMSIG(session.status) == SIGINT)
        << "status " << session.status;
    EXPECT_TRUE(terminal_as_found(session)) << "the terminal was left changed";
}

// The whole 138 s show, played to its own end.
class EndToEndSlow : public EndToEnd {};

TEST_F(EndToEndSlow, WholeShowEndsByItself)
{
    start_with_window();
    ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
    type_keys(&session, "y");  // 24 bits per pixel
    // Timed from the accepting key, so the window's opening is included; that and a slow end are
    // covered by the upper limit of 160 s.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] { return !visible_window(x.display).empty(); }, 15000)) << session.output;
    ASSERT_TRUE(wait_for_exit(&session, 240000)) << session.output;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // The cast cuts to whole seconds, so a show measured at 137.9 s counts as 137.
    EXPECT_GE(seconds, 137);
    EXPECT_LE(seconds, 160);
    int rate = 0;
    ASSERT_TRUE(prompts_then_fps(from_first_prompt(session.output), prompt_10f + "y", &rate))
        << session.output;
    // A rate of 0 would mean fewer frames than seconds.
    EXPECT_GT(rate, 0);
    expect_ends_cleanly();
}

}  // namespace
