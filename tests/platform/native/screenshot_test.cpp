// F12's screenshots: every pixel a whole block of a 4:3 picture, in the
// pictures directory named whole, never through a name planted there, and
// written on a thread of their own that takes no signals.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/screenshot.h"
#include "tests/platform/support/window_pictures.h"

namespace {

namespace fs = std::filesystem;

TEST(Screenshot, EveryPixelBecomesAWholeBlockOfA4By3Picture)
{
    struct Case {
        int w, h, block_w, block_h;
    };
    const Case cases[] = {{320, 200, 5, 6}, {640, 400, 5, 6}, {320, 400, 5, 3},  {320, 240, 5, 5},
                          {640, 480, 3, 3}, {800, 600, 2, 2}, {1024, 768, 2, 2}, {400, 300, 4, 4}};
    for (const Case& c : cases) {
        const PictureBlock b = screenshot_block(c.w, c.h);
        EXPECT_EQ(b.width, c.block_w) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.block_h) << c.w << "x" << c.h;
        EXPECT_EQ(c.w * b.width * 3, c.h * b.height * 4) << c.w << "x" << c.h;
        EXPECT_GE(c.h * b.height, 1200) << c.w << "x" << c.h;
    }
}

struct TempDir {
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "screenshot-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 320x200 picture of stripes, and what its screenshot must hold.
struct Stripes {
    Stripes()
    {
        for (int i = 0; i < 320 * 200; ++i) {
            rgb[i * 3] = static_cast<std::uint8_t>(i % 320);
            rgb[i * 3 + 1] = static_cast<std::uint8_t>(i / 320);
            rgb[i * 3 + 2] = 77;
        }
    }
    ScreenPicture picture() const { return {320, 200, rgb}; }
    bool held_by(const fs::path& png) const
    {
        Picture back;
        if (!read_png(png, &back)) return false;
        if (back.width != 1600 || back.height != 1200) return false;
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 1600; ++x)
                for (int c = 0; c < 3; ++c)
                    if (back.rgb[(static_cast<std::size_t>(y) * 1600 + x) * 3 + c] !=
                        rgb[((y / 6) * 320 + x / 5) * 3 + c])
                        return false;
        return true;
    }
    std::uint8_t rgb[320 * 200 * 3];
};

std::string stamp_of(std::time_t taken)
{
    std::tm local{};
    localtime_r(&taken, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return stamp;
}

// Names planted at the next screenshot's names (a dangling link leading out
// of the directory, a link to a file of the user's, a file) are passed over,
// never followed or written through: the picture goes to the first name
// nothing has, complete, and nothing else appears.
TEST(Screenshot, PlantedNamesArePassedOverNeverFollowed)
{
    const Stripes stripes;
    TempDir pictures, elsewhere;
    const std::time_t taken = 1700000000;
    const std::string base = "brondavo-" + stamp_of(taken);
    fs::create_symlink(elsewhere.path / "created.png", pictures.path / (base + ".png"));
    std::ofstream(elsewhere.path / "victim") << "secret";
    fs::create_symlink(elsewhere.path / "victim", pictures.path / (base + "-1.png"));
    std::ofstream(pictures.path / (base + "-2.png")) << "an earlier one";

    const ScreenshotOutcome outcome = write_screenshot(stripes.picture(), pictures.path.c_str(), taken);
    ASSERT_TRUE(outcome.saved) << outcome.reason;
    EXPECT_EQ(outcome.path, (pictures.path / (base + "-3.png")).string());
    EXPECT_TRUE(stripes.held_by(outcome.path));
    EXPECT_FALSE(fs::exists(elsewhere.path / "created.png")) << "the dangling link was followed";
    EXPECT_EQ(slurp(elsewhere.path / "victim"), "secret");
    EXPECT_EQ(slurp(pictures.path / (base + "-2.png")), "an earlier one");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(pictures.path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{base + "-1.png", base + "-2.png", base + "-3.png", base + ".png"}));
}

// Where the pictures go, as a whole path: $XDG_PICTURES_DIR, else
// user-dirs.dirs, else ~/Pictures when it exists, else the current directory.
TEST(Screenshot, ThePicturesDirectoryIsNamedWhole)
{
    TempDir home, cwd;
    fs::create_directories(home.path / ".config");
    fs::create_directories(home.path / "Bilder");
    const std::string saved_cwd = fs::current_path();
    fs::current_path(cwd.path);
    setenv("HOME", home.path.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    auto directory = [] {
        char path[screenshot_path_bytes];
        screenshot_directory(path, sizeof path);
        return std::string(path);
    };
    EXPECT_EQ(directory(), cwd.path.string()) << "no pictures directory: the current one, whole";
    fs::create_directories(home.path / "Pictures");
    EXPECT_EQ(directory(), (home.path / "Pictures").string()) << "the XDG default";
    std::ofstream(home.path / ".config" / "user-dirs.dirs") << "# set by xdg-user-dirs-update\n"
                                                               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(directory(), (home.path / "Bilder").string());
    std::ofstream(home.path / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/missing\"\n";
    EXPECT_EQ(directory(), (home.path / "Pictures").string()) << "a configured directory that is not there";
    setenv("XDG_PICTURES_DIR", (home.path / "Bilder").c_str(), 1);
    EXPECT_EQ(directory(), (home.path / "Bilder").string());
    unsetenv("XDG_PICTURES_DIR");
    fs::current_path(saved_cwd);
}

// F12 hands the picture over and returns; the screenshots' thread writes it
// and tells the outcome, for the window to show. That thread takes no
// signals, which are the main thread's to handle.
TEST(Screenshot, SavedOnAThreadOfItsOwnThatTellsTheOutcome)
{
    const Stripes stripes;
    TempDir pictures;
    setenv("XDG_PICTURES_DIR", pictures.path.c_str(), 1);
    ASSERT_TRUE(save_screenshot(stripes.picture()));
    ScreenshotOutcome outcome;
    bool told = false;
    for (int i = 0; i < 2000 && !(told = take_screenshot_outcome(&outcome)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    unsetenv("XDG_PICTURES_DIR");
    ASSERT_TRUE(told) << "no outcome";
    ASSERT_TRUE(outcome.saved) << outcome.reason;
    EXPECT_EQ(fs::path(outcome.path).parent_path(), pictures.path);
    EXPECT_TRUE(stripes.held_by(outcome.path));
    EXPECT_FALSE(take_screenshot_outcome(&outcome)) << "one outcome for one picture";

    std::string blocked;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        if (slurp(task.path() / "comm") != "brondavo-shots\n") continue;
        const std::string status = slurp(task.path() / "status");
        const std::size_t at = status.find("SigBlk:\t");
        blocked = status.substr(at + 8, status.find('\n', at) - at - 8);
    }
    ASSERT_FALSE(blocked.empty()) << "no screenshots' thread";
    const unsigned long long mask = std::stoull(blocked, nullptr, 16);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH, SIGCHLD})
        EXPECT_TRUE(mask >> (s - 1) & 1) << "signal " << s << " reaches it: " << blocked;
}

}  // namespace
