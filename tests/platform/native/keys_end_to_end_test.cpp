// The stand-in's keyboard as a user meets it: keys typed while the program
// stalls (stopped with SIGSTOP, as any stall) pile up, in the window or in
// the terminal, and Escape, the window's close or SIGTERM still ends the
// show; the terminal is left exactly as found, whatever ends the process.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "tests/core/support/session.h"
#include "tests/platform/support/launched_show.h"

namespace {

const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
constexpr int start_up_ms = 120000;  // unpacking, tables, decoding and the module, under sanitizers too

// Everything `stty -a` says of the session's terminal.
std::string stty_settings(const Session& s)
{
    const std::string command = "stty -a <&" + std::to_string(s.slave);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool stopped(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t after_name = line.rfind(')');
    return after_name != std::string::npos && line.size() > after_name + 2 && line[after_name + 2] == 'T';
}

// The console from the first prompt on is the prompt, the y typed and the
// frame-rate line: no key typed during the show was echoed.
bool prompt_then_fps(const std::string& output)
{
    const std::size_t at = output.find("Mode ");
    const std::string console = at == std::string::npos ? output : output.substr(at);
    const std::string head = prompt_10f + "y" + "fps: ";
    if (console.size() < head.size() + 2 || console.compare(0, head.size(), head) != 0 ||
        console.back() != ' ')
        return false;
    const std::string digits = console.substr(head.size(), console.size() - head.size() - 1);
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

enum class Source { window, terminal };
enum class Ending { escape, close, sigterm };

struct Case {
    const char* name;
    bool stall;  // keys and the ending come while the program is stopped
    Source source;
    int keys;  // typed before the ending
    Ending ending;
};
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class KeysEndToEnd : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const std::string why_not = why_no_show_under_x();
        if (!why_not.empty()) GTEST_SKIP() << why_not;
        ASSERT_TRUE(start_x_server(&x)) << "Xvfb did not start";
        ASSERT_TRUE(start_session(&session, x.display));
        found = stty_settings(session);
        ASSERT_FALSE(found.empty());
    }
    void TearDown() override
    {
        end_session(&session);
        stop_x_server(&x);
    }
    // Accepts the first mode and lets the show run a little: a show ended
    // within its first second writes no frame-rate line.
    void start_show()
    {
        ASSERT_TRUE(wait_for_output(&session, prompt_10f, start_up_ms)) << session.output;
        type_keys(&session, "y");
        ASSERT_TRUE(eventually([&] { return !(window = visible_window(x.display)).empty(); }, 15000))
            << session.output;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // The show's loop has looked at the keyboard: from now on the
        // terminal takes single keys without echo.
        ASSERT_TRUE(eventually([&] { return terminal_in_character_mode(session); }, 10000))
            << "keys typed during the show would be echoed";
        x_command(x.display, "xdotool windowfocus --sync " + window);
    }
    void stall()
    {
        kill(session.pid, SIGSTOP);
        ASSERT_TRUE(eventually([&] { return stopped(session.pid); }, 5000));
    }
    void type_in_window(const std::string& keysyms)
    {
        int status = -1;
        x_command(x.display, "xdotool key --delay 0 " + keysyms, &status);
        ASSERT_EQ(status, 0) << "xdotool could not type " << keysyms.substr(0, 40);
    }
    void type_in_terminal(const std::string& bytes)
    {
        ASSERT_EQ(write(session.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    XServer x;
    Session session;
    std::string found;
    std::string window;
};

TEST_P(KeysEndToEnd, TheShowEndsWhateverIsWaiting)
{
    const Case c = GetParam();
    start_show();
    if (HasFatalFailure()) return;
    if (c.stall) stall();
    std::string keysyms;
    std::string bytes;
    for (int i = 0; i < c.keys; ++i) {
        keysyms += std::string(1, static_cast<char>('a' + i % 26)) + " ";
        bytes += static_cast<char>('a' + i % 26);
    }
    if (c.source == Source::window && c.keys > 0) type_in_window(keysyms);
    if (c.source == Source::terminal && c.keys > 0) type_in_terminal(bytes);
    switch (c.ending) {
        case Ending::escape:
            if (c.source == Source::window)
                type_in_window("Escape");
            else
                type_in_terminal("\x1b");
            break;
        case Ending::close:
            ASSERT_TRUE(close_window(x.display, window));
            break;
        case Ending::sigterm:
            kill(session.pid, SIGTERM);
            break;
    }
    if (c.stall) kill(session.pid, SIGCONT);

    ASSERT_TRUE(wait_for_exit(&session, 20000)) << "the show went on";
    if (c.ending == Ending::sigterm) {
        EXPECT_TRUE(WIFSIGNALED(session.status) && WTERMSIG(session.status) == SIGTERM)
            << "status " << session.status;
    } else {
        EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 0)
            << "status " << session.status;
        EXPECT_TRUE(prompt_then_fps(session.output)) << session.output;
    }
    EXPECT_EQ(stty_settings(session), found) << "the terminal was left changed";
}

const Case cases[] = {
    {"EscapeInTheTerminal", false, Source::terminal, 0, Ending::escape},
    {"TwentyWindowKeysThenEscape", true, Source::window, 20, Ending::escape},
    {"TwentyTerminalKeysThenEscape", true, Source::terminal, 20, Ending::escape},
    {"FloodOfWindowKeysThenClose", true, Source::window, 300, Ending::close},
    {"FloodOfTerminalKeysThenClose", true, Source::terminal, 300, Ending::close},
    {"FloodOfWindowKeysThenSigterm", true, Source::window, 300, Ending::sigterm},
};
INSTANTIATE_TEST_SUITE_P(Keys, KeysEndToEnd, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                             return param_info.param.name;
                         });

// Killed outright mid-show, with no chance to put the terminal back itself,
// the program still leaves it as found.
TEST_F(KeysEndToEnd, SigkillMidShowLeavesTheTerminalAsFound)
{
    start_show();
    if (HasFatalFailure()) return;
    kill(session.pid, SIGKILL);
    ASSERT_TRUE(wait_for_exit(&session, 10000));
    EXPECT_TRUE(eventually([&] { return stty_settings(session) == found; }, 5000))
        << "the terminal was left changed:\n"
        << stty_settings(session) << "\ninstead of\n"
        << found;
}

}  // namespace
