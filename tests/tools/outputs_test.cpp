// Every output of every tool against each kind of path a user may give it,
// bad data files, and signals: the tools behave as Unix tools do and never
// leave anything behind but what they were asked to write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

bool have_ffmpeg()
{
    return fs::exists("/usr/bin/ffmpeg") || fs::exists("/usr/local/bin/ffmpeg");
}

// One output of one tool: the tool, the arguments it needs besides the
// output (paths in `inputs`), and what the output may be.
struct ToolOutput {
    const char* label;
    const char* tool;
    std::vector<std::string> args;
    const char* option;
    bool stream;        // may be "-", a FIFO or a device
    bool directory;     // a directory of files the run makes
    bool adds_to_dirs;  // (--icon-dir) files are added to an existing directory
    const char* leaf;   // the output's name in the test's directory
    bool needs_ffmpeg;
};

class Inputs {
public:
    Inputs() : dir_("outputs-inputs") { std::ofstream(dir_.path / "times.txt") << "655\n350000\n"; }
    std::string path(const char* name) const { return (dir_.path / name).string(); }

private:
    TempDir dir_;
};

const Inputs& inputs()
{
    static const Inputs i;
    return i;
}

std::vector<ToolOutput> render_and_compose_outputs()
{
    const std::vector<std::string> render = {"--pack", in_build("brondavo.dat"), "--times",
                                             inputs().path("times.txt")};
    return {
        {"render --raw", "brondavo-render", render, "--raw", true, false, false, "out.raw", false},
        {"render --sheet", "brondavo-render", render, "--sheet", true, false, false, "out.png", false},
        {"render --png", "brondavo-render", render, "--png", false, true, false, "frames", false},
        {"compose --out", "brondavo-compose", {}, "--out", true, false, false, "out.xm", false},
    };
}

std::vector<ToolOutput> pack_and_capture_outputs()
{
    const std::vector<std::string> capture = {"--pack",   in_build("brondavo.dat"),
                                              "--module", in_build("brondavo.xm"),
                                              "--fps",    "10",
                                              "--to",     "0.5",
                                              "--size",   "320x200"};
    std::vector<std::string> fallback = capture;
    fallback.push_back("--no-ffmpeg");
    return {
        {"pack --out", "brondavo-pack", {}, "--out", true, false, false, "out.dat", false},
        {"pack --preview",
         "brondavo-pack",
         {"--out", inputs().path("aux.dat")},
         "--preview",
         true,
         false,
         false,
         "out.png",
         false},
        {"pack --icon-bmp", "brondavo-pack", {}, "--icon-bmp", true, false, false, "icon.bmp", false},
        {"pack --icon-dir", "brondavo-pack", {}, "--icon-dir", false, true, true, "icons", false},
        {"capture --out", "brondavo-capture", capture, "--out", true, false, false, "out.mp4", true},
        {"capture --frames", "brondavo-capture", fallback, "--frames", false, true, false, "frames", false},
    };
}

enum class Kind { new_name, existing, symlink, fifo, standard_output, directory, missing_parent, planted };

const char* kind_name(Kind k)
{
    const char* names[] = {"new name", "existing file", "symbolic link",  "FIFO with a reader",
                           "-",        "directory",     "missing parent", "planted .part names"};
    return names[static_cast<int>(k)];
}

// What the output holds: a file's bytes, or a directory's sorted names
// with each file's bytes.
std::string contents(const fs::path& path)
{
    if (!fs::is_directory(path)) return slurp(path);
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(path))
        if (e.is_regular_file())
            names.push_back(fs::relative(e.path(), path).string() + "\n" + slurp(e.path()));
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names) all += n;
    return all;
}

// An MP4's bytes differ with how it was written (fragmented when streamed);
// that it is one is what matters here.
bool is_mp4(const std::string& bytes)
{
    return bytes.size() > 1000 && bytes.compare(4, 4, "ftyp") == 0;
}

// Reads a FIFO to its end on a thread of its own.
class FifoReader {
public:
    explicit FifoReader(fs::path path) : path_(std::move(path))
    {
        thread_ = std::thread([this] {
            const int fd = open(path_.c_str(), O_RDONLY);
            if (fd < 0) {
                done_ = true;
                return;
            }
            char buffer[65536];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
                got_.append(buffer, static_cast<std::size_t>(n));
            close(fd);
            done_ = true;
        });
    }
    // The bytes read; a writer is opened first in case the tool never did,
    // once the thread waits in its open (until then there is no reader).
    std::string finish()
    {
        while (!done_) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
        return got_;
    }

private:
    fs::path path_;
    std::string got_;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

// The directory's names but the run's own run.out and run.err.
std::vector<std::string> names_left(const fs::path& dir)
{
    std::vector<std::string> names = directory_names(dir);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.rfind("run.", 0) == 0; }),
                names.end());
    return names;
}

void check_output(const ToolOutput& t, Kind kind, const std::string& reference)
{
    SCOPED_TRACE(std::string(t.label) + ", " + kind_name(kind));
    TempDir dir("outputs-test");
    const fs::path out = dir.path / t.leaf;
    std::string given = t.leaf;
    std::unique_ptr<FifoReader> reader;
    const fs::path victim = dir.path / "victim";
    switch (kind) {
        case Kind::new_name:
            break;
        case Kind::existing:
            if (t.directory)
                fs::create_directory(out);  // empty: the run may fill it
            else
                std::ofstream(out) << "old";
            break;
        case Kind::symlink:
            fs::create_directory(dir.path / "real");
            if (t.directory) fs::create_directory(dir.path / "real" / "target");
            fs::create_symlink("real/target", out);
            break;
        case Kind::fifo:
            mkfifo(out.c_str(), 0600);
            reader = std::make_unique<FifoReader>(out);
            break;
        case Kind::standard_output:
            given = "-";
            break;
        case Kind::directory:
            fs::create_directory(out);
            std::ofstream(out / "keep") << "keep";
            break;
        case Kind::missing_parent:
            given = "nowhere/" + given;
            break;
        case Kind::planted:
            std::ofstream(victim) << "secret";
            fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
            for (const char* suffix : {".part", ".partial", ".video.part", ".audio.part", ".tmp"})
                fs::create_symlink("victim", dir.path / (std::string(t.leaf) + suffix));
            break;
    }
    const std::vector<std::string> before = names_left(dir.path);
    std::vector<std::string> args = t.args;
    args.push_back(t.option);
    args.push_back(given);
    const ToolRun run = run_program(in_build(t.tool), args, dir.path);
    const std::string streamed = reader ? reader->finish() : "";

    const bool refused = kind == Kind::missing_parent ||
                         (t.directory && !t.adds_to_dirs && kind == Kind::directory) ||
                         (!t.directory && kind == Kind::directory) ||
                         (!t.stream && (kind == Kind::fifo || kind == Kind::standard_output));
    std::vector<std::string> listing = names_left(dir.path);
    if (refused) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(given), std::string::npos) << "names the path: " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(listing, before) << "left something behind";
        if (kind == Kind::directory) {
            EXPECT_EQ(slurp(out / "keep"), "keep");
        }
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string got = kind == Kind::fifo              ? streamed
                            : kind == Kind::standard_output ? run.out
                            : kind == Kind::symlink         ? contents(dir.path / "real" / "target")
                                                            : contents(out);
    if (t.needs_ffmpeg) {
        EXPECT_TRUE(is_mp4(got));
    } else if (kind == Kind::directory) {  // icons added beside what was there
        EXPECT_EQ(slurp(out / "keep"), "keep");
        fs::remove(out / "keep");
        EXPECT_TRUE(contents(out) == reference) << "the icons beside what was there";
    } else {
        EXPECT_TRUE(got == reference)
            << "the output differs: " << got.size() << " bytes, not " << reference.size();
    }
    if (kind == Kind::symlink) {
        EXPECT_TRUE(fs::is_symlink(out)) << "the link stays a link";
    }
    if (kind == Kind::fifo) {
        EXPECT_TRUE(fs::is_fifo(out)) << "the FIFO stays a FIFO";
    }
    if (kind == Kind::planted) {
        EXPECT_EQ(slurp(victim), "secret");
        for (const char* suffix : {".part", ".partial", ".video.part", ".audio.part", ".tmp"}) {
            EXPECT_TRUE(fs::is_symlink(dir.path / (std::string(t.leaf) + suffix))) << suffix;
        }
    }
    // Nothing but the output itself appeared.
    if (kind == Kind::new_name || kind == Kind::planted)
        listing.erase(std::find(listing.begin(), listing.end(), t.leaf));
    EXPECT_EQ(listing, before);
}

void check_every_kind(const std::vector<ToolOutput>& outputs)
{
    for (const ToolOutput& t : outputs) {
        if (t.needs_ffmpeg && !have_ffmpeg()) continue;
        // The reference: a plain run to a new name in a directory of its own.
        TempDir ref("outputs-reference");
        std::vector<std::string> args = t.args;
        args.push_back(t.option);
        args.push_back(t.leaf);
        const ToolRun run = run_program(in_build(t.tool), args, ref.path);
        ASSERT_EQ(run.status, 0) << t.label << ": " << run.err;
        const std::string reference = contents(ref.path / t.leaf);
        ASSERT_FALSE(reference.empty()) << t.label;
        for (const Kind kind : {Kind::new_name, Kind::existing, Kind::symlink, Kind::fifo,
                                Kind::standard_output, Kind::directory, Kind::missing_parent, Kind::planted})
            check_output(t, kind, reference);
    }
}

TEST(OutputKinds, RenderAndComposeOutputs)
{
    check_every_kind(render_and_compose_outputs());
}

// Slow: the pack is drawn and fitted, and the capture encoded, eight times each.
TEST(OutputKindsSlow, PackAndCaptureOutputs)
{
    check_every_kind(pack_and_capture_outputs());
}

TEST(OutputKinds, OneFileGivenTwiceIsRefusedByWhatItIsNotItsName)
{
    TempDir dir("outputs-test");
    fs::create_directory(dir.path / "sub");
    std::ofstream(dir.path / "sub" / "x") << "old";
    fs::create_symlink("sub/x", dir.path / "link");
    fs::copy_file(in_build("brondavo.dat"), dir.path / "sub" / "p.dat");
    fs::create_symlink("sub/p.dat", dir.path / "pack-link");
    const std::string times = inputs().path("times.txt"), pack = in_build("brondavo.dat");
    struct Case {
        const char* tool;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"brondavo-pack", {"--out", "sub/x", "--preview", "link"}},
        {"brondavo-pack", {"--out", "new.dat", "--icon-bmp", "sub/../new.dat"}},
        {"brondavo-render", {"--pack", pack, "--times", times, "--raw", "sub/x", "--sheet", "./link"}},
        {"brondavo-render", {"--pack", "sub/p.dat", "--times", times, "--raw", "pack-link"}},
    };
    const std::vector<std::string> before = names_left(dir.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[3]);
        const ToolRun run = run_program(in_build(c.tool), c.args, dir.path);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("name the same file"), std::string::npos) << run.err;
        EXPECT_EQ(slurp(dir.path / "sub" / "x"), "old");
        EXPECT_EQ(names_left(dir.path), before);
        EXPECT_EQ(directory_names(dir.path / "sub"), (std::vector<std::string>{"p.dat", "x"}));
    }
}

// A pack or module that cannot be used: one line on standard error naming
// the file and what is wrong, status 1, nothing on standard output, no file.
TEST(BadData, EveryToolNamesTheFileAndLeavesNothing)
{
    TempDir dir("bad-data");
    std::ofstream(dir.path / "empty");
    std::ofstream(dir.path / "junk") << std::string(5000, 'x');
    fs::create_directory(dir.path / "adir");
    struct Case {
        const char* tool;
        const char* option;  // what takes the bad file
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"brondavo-render", "--pack", "missing", "cannot open the pack missing: No such file"},
        {"brondavo-render", "--pack", "empty", "the pack empty is empty"},
        {"brondavo-render", "--pack", "adir", "the pack adir is a directory"},
        {"brondavo-render", "--pack", "junk", "the pack junk is not an asset pack"},
        {"brondavo-capture", "--pack", "missing", "cannot open the pack missing"},
        {"brondavo-capture", "--pack", "junk", "the pack junk is not an asset pack"},
        {"brondavo-capture", "--module", "missing", "cannot open the module missing"},
        {"brondavo-capture", "--module", "empty", "the module empty is empty"},
        {"brondavo-capture", "--module", "adir", "the module adir is a directory"},
        {"brondavo-capture", "--module", "junk", "the module junk is not an XM module"},
    };
    const std::vector<std::string> before = directory_names(dir.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.option + " " + c.file);
        std::vector<std::string> args;
        if (std::string(c.tool) == "brondavo-render") {
            args = {"--pack", c.file, "--fps", "60", "--to", "2000", "--raw", "x.raw", "--png", "x"};
        } else {
            const bool pack = std::string(c.option) == "--pack";
            args = {"--pack",   pack ? c.file : in_build("brondavo.dat"),
                    "--module", pack ? in_build("brondavo.xm") : c.file,
                    "--to",     "0.2",
                    "--out",    "x.mp4"};
        }
        const ToolRun run = run_program(in_build(c.tool), args, dir.path);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        std::vector<std::string> after = directory_names(dir.path);
        after.erase(std::remove_if(after.begin(), after.end(),
                                   [](const std::string& n) { return n.rfind("run.", 0) == 0; }),
                    after.end());
        EXPECT_EQ(after, before);
    }
}

// Waits until the run has a temporary file under way beside its output.
bool wait_for_temporary(const fs::path& dir, const std::string& leaf, bool with_bytes)
{
    for (int i = 0; i < 3000; ++i) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("." + leaf + ".", 0) == 0 && e.is_regular_file() &&
                (!with_bytes || e.file_size() > 0))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(Signals, AnEndingSignalLeavesNothingBehindAndTheOldOutputIntact)
{
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        const char* watched;  // the output whose temporary shows the work is under way
        int signal;
    };
    const std::string pack = in_build("brondavo.dat"), module = in_build("brondavo.xm");
    std::vector<Case> cases;
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        cases.push_back(
            {"brondavo-render",
             {"--pack", pack, "--fps", "60", "--raw", "out.raw", "--png", "frames", "--sheet", "s.png"},
             "out.raw",
             s});
    cases.push_back({"brondavo-pack", {"--out", "out.dat", "--icon-bmp", "i.bmp"}, "out.dat", SIGHUP});
    if (have_ffmpeg())
        cases.push_back({"brondavo-capture",
                         {"--pack", pack, "--module", module, "--out", "out.mp4"},
                         "out.mp4",
                         SIGHUP});
    cases.push_back(
        {"brondavo-capture",
         {"--pack", pack, "--module", module, "--no-ffmpeg", "--size", "320x200", "--out", "out.mp4"},
         "",
         SIGTERM});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " signal " + std::to_string(c.signal));
        TempDir dir("signal-test");
        std::ofstream(dir.path / c.watched) << "old";
        const std::vector<std::string> before = directory_names(dir.path);
        const pid_t pid = start_program(in_build(c.tool), c.args, dir.path);
        ASSERT_GT(pid, 0);
        if (*c.watched) {
            // The pack's file fills only at the end; the others as they go.
            EXPECT_TRUE(wait_for_temporary(dir.path, c.watched, std::string(c.tool) != "brondavo-pack"));
        } else {  // the fallback's frames directory is under way
            for (int i = 0; i < 3000 && directory_names(dir.path).size() <= before.size() + 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        kill(pid, c.signal);
        EXPECT_EQ(wait_program(pid), 128 + c.signal);
        std::vector<std::string> after = directory_names(dir.path);
        after.erase(std::remove_if(after.begin(), after.end(),
                                   [](const std::string& n) { return n.rfind("run.", 0) == 0; }),
                    after.end());
        EXPECT_EQ(after, before);
        if (*c.watched) {
            EXPECT_EQ(slurp(dir.path / c.watched), "old");
        }
    }
}

TEST(Signals, AClosedPipeEndsTheRenderWithoutDebris)
{
    TempDir dir("signal-test");
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);  // the tool must hold no read end of its own
    const pid_t pid =
        start_program(in_build("brondavo-render"),
                      {"--pack", in_build("brondavo.dat"), "--fps", "60", "--raw", "-", "--sheet", "s.png"},
                      dir.path, fds[1]);
    close(fds[1]);
    char buffer[65536];
    std::size_t got = 0;
    while (got < 10 * 192000) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);  // as head -c does
    EXPECT_EQ(wait_program(pid), 128 + SIGPIPE);
    EXPECT_EQ(directory_names(dir.path),
              std::vector<std::string>{"run.err"});  // its standard output was the pipe
}

// The version the top CMakeLists.txt declares.
std::string project_version()
{
    const std::string text = slurp(fs::path(BRONDAVO_SOURCE_DIR) / "CMakeLists.txt");
    const std::size_t at = text.find("VERSION ", text.find("project(brondavo"));
    return text.substr(at + 8, text.find_first_of(" )", at + 8) - at - 8);
}

// Every tool: --help and --version answer on standard output with status 0;
// a usage error is one line naming the problem and pointing at --help.
TEST(CommandLines, EveryToolHasHelpVersionAndOneLineUsageErrors)
{
    TempDir dir("cli-test");
    for (const char* tool :
         {"brondavo-render", "brondavo-capture", "brondavo-pack", "brondavo-compose", "brondavo-tables"}) {
        SCOPED_TRACE(tool);
        const ToolRun help = run_program(in_build(tool), {"--help"}, dir.path);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(std::string("usage: ") + tool, 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos);
        std::size_t widest = 0;
        for (std::size_t at = 0, end; (end = help.out.find('\n', at)) != std::string::npos; at = end + 1)
            widest = std::max(widest, end - at);
        EXPECT_LE(widest, 79u) << "the help fits an 80-column terminal";
        EXPECT_EQ(help.err, "");
        const ToolRun version = run_program(in_build(tool), {"--version"}, dir.path);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(tool) + " " + project_version() + "\n");
        for (const std::vector<std::string>& wrong :
             {std::vector<std::string>{"--no-such-option"}, std::vector<std::string>{"--out"},
              std::vector<std::string>{"--out=x", "stray"}}) {
            const ToolRun run = run_program(in_build(tool), wrong, dir.path);
            EXPECT_EQ(run.status, 2) << wrong[0];
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find(std::string("; try '") + tool + " --help'"), std::string::npos) << run.err;
        }
    }
}

}  // namespace
