// The show's options, read with the tools' parser: what each sets, and the
// one-line usage error (exit 2) for anything it does not take.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/headless.h"
#include "platform/show_options.h"

namespace {

// Runs the words through the host's parser as if they followed the program name. The reference
// from show_options() is passed on without a copy, so the test checks one reading before it makes
// the next.
const ShowOptions& read(std::vector<std::string> words)
{
    words.insert(words.begin(), "brondavo");
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not grow or change from here on;
    // that is why the program name goes in first.
    for (std::string& w : words) argv.push_back(w.data());
    // Ends the array with a null as main's argv does. It is not counted in the argument count,
    // which comes from words.
    argv.push_back(nullptr);
    platform_select_headless();
    host_command_line(static_cast<int>(words.size()), argv.data());
    return show_options();
}

TEST(CommandLine, EachOptionSetsItsPartOfTheShow)
{
    const ShowOptions& none = read({});
    EXPECT_FALSE(none.window.fullscreen);
    EXPECT_EQ(none.window.width, 0);
    EXPECT_EQ(none.window.scale, 0);
    // Display 0 is a real choice, so "not chosen" has to be -1 here, while width and scale can use
    // 0.
    EXPECT_EQ(none.window.display, -1);
    EXPECT_EQ(none.mode, ModeAnswer::none);
    EXPECT_FALSE(none.loop);
    EXPECT_EQ(none.pace, Pace::free);

    // Covers both ways of giving a value, joined with '=' and as the next word.
    const ShowOptions& all =
        read({"--fullscreen", "--size=1280x960", "--display", "1", "--loop", "--pace", "50"});
    EXPECT_TRUE(all.window.fullscreen);
    EXPECT_EQ(all.window.width, 1280);
    EXPECT_EQ(all.window.height, 960);
    EXPECT_EQ(all.window.scale, 0);
    EXPECT_EQ(all.window.display, 1);
    EXPECT_TRUE(all.loop);
    EXPECT_EQ(all.pace, Pace::frames);
    EXPECT_EQ(all.pace_frames_per_second, 50);

    // Where options contradict each other the later one counts. A size of 3x also sets the width
    // of the earlier 1280x960 back to 0, so a fixed size and a scale are not both in force.
    const ShowOptions& last_wins =
        read({"--fullscreen", "--window", "--size", "1280x960", "--size", "3x", "--pace", "display"});
    EXPECT_FALSE(last_wins.window.fullscreen);
    EXPECT_EQ(last_wins.window.scale, 3);
    EXPECT_EQ(last_wins.window.width, 0);
    EXPECT_EQ(last_wins.pace, Pace::display);
    EXPECT_EQ(read({"--pace", "free"}).pace, Pace::free);
}

// A status of -1 means the program could not be started or did not exit normally, so it cannot be
// mistaken for an exit code.
struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome run_brondavo(const std::string& arguments)
{
    // popen hands back standard output only, so the error text goes through a file, named after
    // the process so that parallel runs do not share it.
    const std::string err_file = testing::TempDir() + "command_line_err_" + std::to_string(getpid()) + ".txt";
    // The shell splits the arguments into words. Input from /dev/null keeps the program from
    // waiting on the terminal of whoever runs the tests.
    const std::string command =
        std::string(BRONDAVO_BINARY_DIR "/brondavo ") + arguments + " </dev/null 2>" + err_file;
    Outcome r;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    // c is an int so that EOF stays distinct from a byte 0xFF. The output is read to its end
    // before pclose, which waits for the program.
    for (int c; (c = std::fgetc(pipe)) != EOF;) r.out += static_cast<char>(c);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::FILE* err = std::fopen(err_file.c_str(), "r");
    for (int c; err != nullptr && (c = std::fgetc(err)) != EOF;) r.err += static_cast<char>(c);
    if (err != nullptr) std::fclose(err);
    std::filesystem::remove(err_file);
    return r;
}

TEST(CommandLine, AnythingElseIsAOneLineUsageError)
{
    if (!std::filesystem::exists(BRONDAVO_BINARY_DIR "/brondavo")) GTEST_SKIP() << "brondavo is not built";
    // says is a part of the expected message, looked for anywhere in the text.
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--fullscreen=yes", "--fullscreen"},
        {"--mode", "--mode needs a value"},
        {"--mode medium", "--mode must be fast or slow, not medium"},
        {"--pace 0", "--pace must be free, display or frames a second from 1 to 1000, not 0"},
        {"--pace vsync", "--pace must be free, display or frames a second from 1 to 1000, not vsync"},
        {"--size 100x100", "--size must be WxH"},
        {"--size 17x", "--size must be WxH"},
        {"--size 640", "--size must be WxH"},
        {"--display -1", "--display must be a display from 0 to 63, not -1"},
        {"--loop now", "unexpected argument now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome r = run_brondavo(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // rfind from position 0 can match only at the very start, so this means "begins with".
        EXPECT_EQ(r.err.rfind("brondavo: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The first newline must also be the last character. Empty text would satisfy this too, as
        // npos equals 0 - 1 in size_t, but the check for the prefix has already failed by then.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
        EXPECT_NE(r.err.find("; try 'brondavo --help'"), std::string::npos) << r.err;
    }
}

TEST(CommandLine, HelpListsTheOptionsAndTheViewersKeys)
{
    if (!std::filesystem::exists(BRONDAVO_BINARY_DIR "/brondavo")) GTEST_SKIP() << "brondavo is not built";
    // Unlike a usage error, help that was asked for goes to standard output and exits with 0.
    const Outcome r = run_brondavo("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: brondavo", 0), 0u);
    for (const char* listed :
         {"--fullscreen", "--window", "--size WxH", "--display N", "--mode fast|slow", "--loop",
          "--pace free|display|N", "Space", "Page Up", "Home", "Backspace", "timeline", "F12"})
        EXPECT_NE(r.out.find(listed), std::string::npos) << listed;
    EXPECT_EQ(run_brondavo("--version").out, "brondavo 1.0.0\n");
}

}  // namespace
