// Every output of every tool against each kind of path a user may give it,
// bad data files, and signals: the tools behave as Unix tools do and never
// leave anything behind but what they were asked to write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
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
    // Readable by every user, for the runs as another one.
    Inputs() : dir_("outputs-inputs")
    {
        std::ofstream(dir_.path / "times.txt") << "655\n350000\n";
        fs::copy_file(in_build("brondavo.dat"), dir_.path / "p.dat");
        fs::permissions(dir_.path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        for (const char* f : {"times.txt", "p.dat"})
            fs::permissions(dir_.path / f, fs::perms::others_read, fs::perm_options::add);
    }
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
            if (fd < 0) return;
            char buffer[65536];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
                got_.append(buffer, static_cast<std::size_t>(n));
            close(fd);
        });
    }
    // The bytes read; a writer is opened first in case the tool never did.
    std::string finish()
    {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        thread_.join();
        return got_;
    }

private:
    fs::path path_;
    std::string got_;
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
        EXPECT_TRUE(got == reference + "keep\nkeep") << "the icons and what was there";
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
    // FIFOs with no writer ever: a tool that waited for one would hang here.
    for (const char* fifo : {"fifo", "brondavo.dat", "brondavo.xm"}) mkfifo((dir.path / fifo).c_str(), 0600);
    struct Case {
        const char* tool;
        const char* option;  // what takes the bad file
        const char* file;
        const char* says;
        bool found = false;  // not given: found under its own name in the current directory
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
        {"brondavo-render", "--pack", "fifo", "the pack fifo is neither a regular file nor a pipe"},
        {"brondavo-render", "--pack", "brondavo.dat",
         "the pack brondavo.dat is neither a regular file nor a pipe", true},
        {"brondavo-capture", "--module", "fifo", "the module fifo is not a regular file"},
        {"brondavo-capture", "--module", "brondavo.xm", "the module brondavo.xm is not a regular file", true},
    };
    const std::vector<std::string> before = directory_names(dir.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.option + " " + c.file);
        std::vector<std::string> args;
        if (std::string(c.tool) == "brondavo-render") {
            args = {"--pack", c.file, "--fps", "60", "--to", "2000T", "--raw", "x.raw", "--png", "x"};
        } else {
            const bool pack = std::string(c.option) == "--pack";
            args = {"--pack",   pack ? c.file : in_build("brondavo.dat"),
                    "--module", pack ? in_build("brondavo.xm") : c.file,
                    "--to",     "0.2",
                    "--out",    "x.mp4"};
        }
        if (c.found) {
            const auto given = std::find(args.begin(), args.end(), c.option);
            args.erase(given, given + 2);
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

// Waits until the run has a temporary file under way in `dir`: one it holds
// open there, unnamed or named unfinished (with bytes in it, if asked).
bool wait_for_temporary(pid_t pid, const fs::path& dir, bool with_bytes)
{
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int i = 0; i < 3000; ++i) {
        std::error_code error;
        for (const fs::directory_entry& e : fs::directory_iterator(fds, error)) {
            const std::string to = fs::read_symlink(e.path(), error).string();
            if (to.rfind(dir.string() + "/", 0) != 0) continue;
            const std::string leaf = to.substr(dir.string().size() + 1);
            if (leaf[0] != '#' && leaf.find(".unfinished-") == std::string::npos) continue;
            struct stat st;
            if (stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && (!with_bytes || st.st_size > 0))
                return true;
        }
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
            EXPECT_TRUE(wait_for_temporary(pid, dir.path, std::string(c.tool) != "brondavo-pack"));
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

// SIGKILL cannot be caught: the files under way have no names, so nothing is
// left but a directory of frames, under a name that ls shows and that says
// what it is; the old output stays as it was.
TEST(Signals, AKilledRenderLeavesNoHiddenTemporary)
{
    TempDir dir("signal-test");
    std::ofstream(dir.path / "out.raw") << "old";
    const std::vector<std::string> before = directory_names(dir.path);
    const pid_t pid = start_program(in_build("brondavo-render"),
                                    {"--pack", in_build("brondavo.dat"), "--fps", "60", "--raw", "out.raw",
                                     "--png", "frames", "--sheet", "s.png"},
                                    dir.path);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(wait_for_temporary(pid, dir.path, true));
    kill(pid, SIGKILL);
    EXPECT_EQ(wait_program(pid), 128 + SIGKILL);
    std::vector<std::string> left;
    for (const std::string& n : directory_names(dir.path))
        if (!std::binary_search(before.begin(), before.end(), n) && n != "run.out" && n != "run.err")
            left.push_back(n);
    ASSERT_EQ(left.size(), 1u) << "only the frames' directory";
    EXPECT_EQ(left[0].rfind("frames.unfinished-", 0), 0u) << left[0];
    EXPECT_EQ(left[0].size(), std::string("frames.unfinished-").size() + 6) << left[0];
    EXPECT_EQ(slurp(dir.path / "out.raw"), "old");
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

// Users nobody has: ids with neither a passwd nor a group entry.
std::vector<uid_t> unused_ids(std::size_t count)
{
    std::vector<uid_t> ids;
    for (uid_t id = 47000; ids.size() < count; ++id)
        if (!getpwuid(id) && !getgrgid(id)) ids.push_back(id);
    return ids;
}

constexpr int as_caller = -1;

// brondavo-render's two frames as --raw OUT, run in `dir` by `user` (through
// setpriv, with no other group) or by the test's own user.
ToolRun render_raw(const fs::path& dir, const std::string& out, int user = as_caller, char** env = environ)
{
    std::vector<std::string> args = {
        "--pack", inputs().path("p.dat"), "--times", inputs().path("times.txt"), "--raw", out};
    if (user == as_caller) return run_program(in_build("brondavo-render"), args, dir, env);
    const std::string id = std::to_string(user);
    args.insert(args.begin(),
                {"--reuid=" + id, "--regid=" + id, "--clear-groups", in_build("brondavo-render")});
    return run_program("setpriv", args, dir, env);
}

const std::string& two_frames()
{
    static const std::string bytes = [] {
        TempDir dir("outputs-reference");
        render_raw(dir.path, "out.raw");
        return slurp(dir.path / "out.raw");
    }();
    return bytes;
}

bool one_line(const ToolRun& run)
{
    return std::count(run.err.begin(), run.err.end(), '\n') == 1;
}

// fs.protected_symlinks's rule, applied by the tools whether or not the
// kernel has it on: in a sticky world-writable directory another user's link
// would aim a root run at any file.
TEST(PlantedLinks, InAStickyDirectoryOnlyTheCallersAndTheOwnersLinksAreFollowed)
{
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's link takes root (lchown)";
    const uid_t other = unused_ids(1)[0];
    struct Case {
        const char* label;
        mode_t directory_mode;
        uid_t directory_owner;
        uid_t link_owner;
        bool dangling;   // the link leads to a file still to be made
        bool two_links;  // out.raw, the caller's, leads to the planted link
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky directory", 01777, 0, other, false, false, false},
        {"another user's dangling link there", 01777, 0, other, true, false, false},
        {"another user's link behind the caller's", 01777, 0, other, false, true, false},
        {"the caller's own link there", 01777, 0, 0, false, false, true},
        {"the directory owner's link", 01777, other, other, false, false, true},
        {"another user's link where nobody else may write", 0755, 0, other, false, false, true},
        {"another user's link in a directory without the sticky bit", 0777, 0, other, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home("planted");  // root's own, mode 700
        const fs::path shared = home.path / "shared", victim = home.path / "victim";
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), c.directory_owner, c.directory_owner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.directory_mode), 0);
        if (!c.dangling) {
            std::ofstream(victim) << "secret";
            ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
        }
        const fs::path planted = shared / (c.two_links ? "hop" : "out.raw");
        fs::create_symlink(victim, planted);
        ASSERT_EQ(lchown(planted.c_str(), c.link_owner, c.link_owner), 0);
        if (c.two_links) fs::create_symlink("hop", shared / "out.raw");
        const std::vector<std::string> before = names_left(shared);

        const ToolRun run = render_raw(shared, "out.raw");
        EXPECT_TRUE(fs::is_symlink(shared / "out.raw"));
        EXPECT_EQ(names_left(shared), before);
        if (c.followed) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(slurp(victim) == two_frames());
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(one_line(run)) << run.err;
        EXPECT_NE(
            run.err.find("cannot write out.raw: it is a link of another user's in the sticky directory"),
            std::string::npos)
            << run.err;
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(victim)) << "the link's target was made";
        } else {
            EXPECT_EQ(slurp(victim), "secret");
        }
    }
}

// The file a run replaces is still its owner's, with its group and mode;
// where the caller cannot give it the old owner, no setuid or setgid bit
// passes to the caller.
TEST(ReplacedFiles, KeepTheirOwnerGroupAndModeOrLoseTheirSetIdBits)
{
    if (geteuid() != 0) GTEST_SKIP() << "files of other users take root";
    const std::vector<uid_t> ids = unused_ids(2);
    const uid_t owner = ids[0], caller = ids[1];
    const mode_t mask = umask(0);
    umask(mask);
    struct Case {
        const char* label;
        int user;     // who runs the tool
        bool exists;  // out.raw is there, owner's, of `mode`
        mode_t mode;
        uid_t owner_after;
        mode_t mode_after;
    };
    const Case cases[] = {
        {"root replaces a user's setuid file", as_caller, true, 06755, owner, 06755},
        {"root replaces a user's private file", as_caller, true, 0640, owner, 0640},
        {"a user replaces another's setuid file", static_cast<int>(caller), true, 06755, caller, 0755},
        {"a new file", static_cast<int>(caller), false, 0, caller, 0666 & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir("replaced");
        ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
        const fs::path out = dir.path / "out.raw";
        if (c.exists) {
            std::ofstream(out) << "old";
            ASSERT_EQ(chown(out.c_str(), owner, owner), 0);
            ASSERT_EQ(chmod(out.c_str(), c.mode), 0);
        }
        const ToolRun run = render_raw(dir.path, "out.raw", c.user);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(slurp(out) == two_frames());
        struct stat st;
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner_after);
        EXPECT_EQ(st.st_gid, c.owner_after);
        EXPECT_EQ(st.st_mode & 07777, c.mode_after) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(names_left(dir.path), std::vector<std::string>{"out.raw"});
    }
}

// Where no temporary can be made beside a file the caller may write, the
// file itself is written once the work is done, as `sh -c 'cat > f'` would:
// same inode, same owner.
TEST(InPlace, AWritableFileInADirectoryTheCallerCannotWrite)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user takes root";
    const uid_t user = unused_ids(1)[0];
    TempDir dir("in-place");  // root's, mode 755: the user cannot add to it
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    struct Case {
        const char* name;
        mode_t mode;       // of the user's file; 0: none there
        const char* says;  // the refusal, or nullptr
    };
    const Case cases[] = {
        {"mine", 0644, nullptr},
        {"read-only", 0444, "cannot write read-only: Permission denied"},
        {"new", 0, "cannot write new: cannot make a file in .: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir.path / c.name;
        struct stat old {};
        if (c.mode != 0) {
            std::ofstream(out) << "old";
            ASSERT_EQ(chown(out.c_str(), user, user), 0);
            ASSERT_EQ(chmod(out.c_str(), c.mode), 0);
            ASSERT_EQ(stat(out.c_str(), &old), 0);
        }
        const std::vector<std::string> before = names_left(dir.path);
        const ToolRun run = render_raw(dir.path, c.name, static_cast<int>(user));
        EXPECT_EQ(names_left(dir.path), before);
        if (c.says) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(one_line(run)) << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            if (c.mode != 0) {
                EXPECT_EQ(slurp(out), "old");
            }
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(slurp(out) == two_frames());
        struct stat now;
        ASSERT_EQ(stat(out.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, old.st_ino);
        EXPECT_EQ(now.st_uid, user);
    }
}

// A file of several names is written in place too, so every name shows the
// new bytes; an interrupted run leaves it as it was.
TEST(InPlace, EveryNameOfAHardLinkedFileShowsTheNewBytes)
{
    TempDir dir("in-place");
    std::ofstream(dir.path / "a") << "old";
    fs::create_hard_link(dir.path / "a", dir.path / "b");
    struct stat old;
    ASSERT_EQ(stat((dir.path / "a").c_str(), &old), 0);

    // Killed during the work, which goes to a file of the temporary directory.
    const std::string tmpdir = "TMPDIR=" + dir.path.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(tmpdir.c_str()));
    env.push_back(nullptr);
    const pid_t pid = start_program(in_build("brondavo-render"),
                                    {"--pack", inputs().path("p.dat"), "--fps", "60", "--raw", "b"}, dir.path,
                                    -1, env.data());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(wait_for_temporary(pid, dir.path, true));
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid), 128 + SIGTERM);
    EXPECT_EQ(slurp(dir.path / "a"), "old");

    const ToolRun run = render_raw(dir.path, "b");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        struct stat st;
        ASSERT_EQ(stat((dir.path / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, old.st_ino);
        EXPECT_EQ(st.st_nlink, 2u);
        EXPECT_TRUE(slurp(dir.path / name) == two_frames());
    }
    EXPECT_EQ(names_left(dir.path), (std::vector<std::string>{"a", "b"}));
}

// A pipe as the pack (`--pack <(cat brondavo.dat)`) is read to its end; a
// pipe as the module is refused, since the player reads it by name.
TEST(Pipes, APipeAsThePackIsReadWholeAndAsTheModuleRefused)
{
    TempDir dir("pipes");
    const std::string pack = slurp(inputs().path("p.dat"));
    struct Case {
        const char* tool;
        const char* option;
        const char* says;  // the refusal, or nullptr
    };
    const Case cases[] = {
        {"brondavo-render", "--pack", nullptr},
        {"brondavo-capture", "--module", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);  // the read end is the tool's too
        ASSERT_EQ(fcntl(fds[1], F_SETFD, FD_CLOEXEC), 0);
        const std::string through = "/proc/self/fd/" + std::to_string(fds[0]);
        std::vector<std::string> args;
        if (std::string(c.tool) == "brondavo-render")
            args = {"--pack", through, "--times", inputs().path("times.txt"), "--raw", "out.raw"};
        else
            args = {"--pack", inputs().path("p.dat"), "--module", through, "--to", "0.2", "--out", "out.mp4"};
        const pid_t pid = start_program(in_build(c.tool), args, dir.path);
        close(fds[0]);
        ASSERT_GT(pid, 0);
        // In pieces, as a pipe delivers; the tool may stop reading early.
        std::signal(SIGPIPE, SIG_IGN);
        for (std::size_t at = 0; at < pack.size() && !c.says;) {
            const ssize_t n = write(fds[1], pack.data() + at, std::min<std::size_t>(5000, pack.size() - at));
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        close(fds[1]);
        const int status = wait_program(pid);
        const std::string err = slurp(dir.path / "run.err");
        if (c.says) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(err.find(std::string("the module ") + through + " " + c.says), std::string::npos)
                << err;
            continue;
        }
        ASSERT_EQ(status, 0) << err;
        EXPECT_TRUE(slurp(dir.path / "out.raw") == two_frames());
    }
}

// A full disk (here a file size limit, whose signal is ignored, so that
// writes fail with EFBIG) is one line from the tool, nothing from libpng.
TEST(FailedWrites, AreOneLineOfTheToolsOwn)
{
    TempDir dir("failed-writes");
    struct Case {
        const char* option;
        const char* value;
        const char* says;
    };
    const Case cases[] = {
        {"--raw", "out.raw", "cannot write out.raw: "},
        {"--sheet", "sheet.png", "cannot write sheet.png: "},
        {"--png", "frames", "cannot write frames/frame_00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const ToolRun run = run_program(
            "sh",
            {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$@\"", "sh", in_build("brondavo-render"), "--pack",
             inputs().path("p.dat"), "--times", inputs().path("times.txt"), c.option, c.value},
            dir.path);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(one_line(run)) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(": File too large\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("libpng"), std::string::npos) << run.err;
        EXPECT_EQ(names_left(dir.path), std::vector<std::string>{});
    }
}

// An output given twice is a usage error, as with every other option that
// names one file.
TEST(CommandLines, AnOutputGivenTwiceIsRefused)
{
    TempDir dir("cli-test");
    const std::vector<std::string> render = {"--pack", inputs().path("p.dat"), "--times",
                                             inputs().path("times.txt")};
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {"brondavo-compose", {"--out", "x", "--out", "y"}, "--out given twice"},
        {"brondavo-pack", {"--out", "x", "--out", "y"}, "--out given twice"},
        {"brondavo-render", {"--raw", "x", "--raw", "y"}, "--raw given twice"},
        {"brondavo-render", {"--png", "x", "--png=y"}, "--png given twice"},
        {"brondavo-render", {"--sheet", "x", "--sheet", "y"}, "--sheet given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.says);
        std::vector<std::string> args = c.args;
        if (std::string(c.tool) == "brondavo-render") args.insert(args.begin(), render.begin(), render.end());
        const ToolRun run = run_program(in_build(c.tool), args, dir.path);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(one_line(run)) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(names_left(dir.path), std::vector<std::string>{});
    }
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
