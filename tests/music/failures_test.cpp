// Start-up failures of the music: the screen back in text mode, the
// library's text in the program's message, exit status 1, and no crash.
#include <gtest/gtest.h>
#include <mikmod.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/headless.h"
#include "tests/music/support/test_module.h"
#include "video/present.h"

namespace {

// Runs in the dying child, after everything else has had its say.
void report_video_mode()
{
    std::fflush(stdout);
    std::fprintf(stderr, "video mode %d\n", current_video_mode());
}

// In the child: a VESA mode on the screen, stdout onto stderr (where the
// death test looks), then music_start from `dir`.
void start_in_graphics_mode(const std::string& dir)
{
    platform_select_headless();
    set_video_mode(0x120);
    if (current_video_mode() != 0x120) std::abort();
    dup2(2, 1);
    std::atexit(report_video_mode);
    if (chdir(dir.c_str()) != 0) std::abort();
    music_start();
    std::fprintf(stderr, "music_start returned\n");
    std::_Exit(7);
}

std::vector<std::uint8_t> module_bytes()
{
    return make_test_module(TestModuleShape{});
}

std::vector<std::uint8_t> with_byte(std::vector<std::uint8_t> bytes, size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

class MusicFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        unsetenv("BLASTER");
    }
};

// What brondavo.xm is in the test's directory.
enum class Put { nothing, file, fifo, directory };

TEST_F(MusicFailure, BadModulesEndWithTheLibraryTextInTextMode)
{
    struct Case {
        const char* name;
        Put put;
        std::vector<std::uint8_t> bytes;
        const char* library_text;
    };
    const std::vector<Case> cases = {
        {"missing", Put::nothing, {}, "Could not open requested file"},
        {"empty", Put::file, {}, "Module format not recognized"},
        {"not an XM", Put::file, std::vector<std::uint8_t>(400, 'x'), "Module format not recognized"},
        {"signature in the wrong case", Put::file, with_byte(module_bytes(), 0, 'e'),
         "Module format not recognized"},
        {"header cut short", Put::file, cut(module_bytes(), 70), "Module format not recognized"},
        {"pattern cut short", Put::file, cut(module_bytes(), 340), "Failure loading module pattern"},
        {"BPM out of range", Put::file, with_byte(module_bytes(), 78, 31), "Module format not recognized"},
        // Neither waits for a writer nor reads for ever: refused at once.
        {"a FIFO", Put::fifo, {}, "Module format not recognized"},
        {"a directory", Put::directory, {}, "Module format not recognized"},
    };
    for (const Case& c : cases) {
        const std::string dir = make_test_directory("failure");
        const std::string module = dir + "/brondavo.xm";
        if (c.put == Put::file) write_bytes(module, c.bytes);
        if (c.put == Put::fifo) {
            ASSERT_EQ(mkfifo(module.c_str(), 0600), 0);
        }
        if (c.put == Put::directory) {
            ASSERT_EQ(mkdir(module.c_str(), 0700), 0);
        }
        const std::string expected = std::string("\nMikMod Error: ") + c.library_text + "\nvideo mode 3\n$";
        EXPECT_EXIT(start_in_graphics_mode(dir), ::testing::ExitedWithCode(1), expected) << c.name;
    }
}

TEST_F(MusicFailure, ACardThatFailsToInitialiseEndsWithTheDriverError)
{
    const std::string dir = make_test_directory("driver-failure");
    write_bytes(dir + "/brondavo.xm", module_bytes());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("BLASTER", "A240 I5 D1 T4", 1);  // the card answers at 220h only
    EXPECT_EXIT(start_in_graphics_mode(dir), ::testing::ExitedWithCode(1),
                "\nMikMod Driver error: Sound device not detected\\.\nvideo mode 3\n$");
}

// Whatever the bytes, loading ends with a module or a clean error.
TEST_F(MusicFailure, DamagedModulesNeverCrashTheLoader)
{
    platform_select_headless();
    const std::string dir = make_test_directory("damaged");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const std::vector<std::uint8_t> good = module_bytes();
    write_bytes("brondavo.xm", good);
    music_start();  // the library up with the silent driver
    int loaded = 0;
    std::srand(6);
    for (int n = 0; n < 600; ++n) {
        std::vector<std::uint8_t> bytes =
            n < 300 ? cut(good, good.size() * static_cast<size_t>(n) / 300) : good;
        for (int flip = 0; n >= 300 && flip < 3; ++flip)
            bytes[static_cast<size_t>(std::rand()) % bytes.size()] = static_cast<std::uint8_t>(std::rand());
        MODULE* module = Player_LoadMem(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), 64, 0);
        if (module == nullptr) {
            EXPECT_STRNE(MikMod_strerror(MikMod_errno), "");
            continue;
        }
        ++loaded;
        Player_Free(module);
    }
    EXPECT_GT(loaded, 0);
    music_stop();
}

}  // namespace
