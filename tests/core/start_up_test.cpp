// The real brondavo binary's start-up failures, each with the program's own
// message and an exit status a launcher or a script can tell from a show:
// 1 for every failure, 0 only for a show and for a prompt the user refused.
// A FIFO or a directory where a data file should be fails at once instead of
// waiting for a writer.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/support/session.h"

namespace {

namespace fs = std::filesystem;

constexpr int start_up_ms = 120000;  // the tables and the decoding, under sanitizers too

// What a data file is in the run's directory.
enum class Put { good, missing, empty, junk, directory, fifo };

void put(Put what, const fs::path& path, const char* good_name)
{
    switch (what) {
        case Put::good:
            fs::create_symlink(fs::path(run_directory()) / good_name, path);
            break;
        case Put::missing:
            break;
        case Put::empty:
            std::ofstream(path).flush();
            break;
        case Put::junk:
            std::ofstream(path) << std::string(5000, 'x');
            break;
        case Put::directory:
            fs::create_directory(path);
            break;
        case Put::fifo:
            mkfifo(path.c_str(), 0600);
            break;
    }
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class StartUp : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missing_show_files();
        if (!missing.empty()) GTEST_SKIP() << "the show cannot run yet: " << missing;
        char name[] = "/tmp/start-up-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
    }
    void TearDown() override
    {
        if (!root.empty()) fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(StartUp, EveryFailureEndsWithItsMessageAndStatusOne)
{
    struct Case {
        const char* label;
        Put pack;
        bool pack_in_data_dir;  // on the search path rather than in the current directory
        Put module;
        const char* input;  // standard input instead of the terminal
        const char* ends;   // the program's last output on the terminal
        int status;
    };
    const Case cases[] = {
        {"no pack", Put::missing, false, Put::good, nullptr, "fileopenerror", 1},
        {"an empty pack", Put::empty, false, Put::good, nullptr, "filereaderror", 1},
        {"a directory as the pack", Put::directory, false, Put::good, nullptr, "filereaderror", 1},
        {"a FIFO as the pack", Put::fifo, false, Put::good, nullptr, "filereaderror", 1},
        {"a FIFO as the pack on the data path", Put::fifo, true, Put::good, nullptr, "filereaderror", 1},
        {"no module", Put::good, false, Put::missing, nullptr,
         "MikMod Error: Could not open requested file\r\n", 1},
        {"a junk module", Put::good, false, Put::junk, nullptr,
         "MikMod Error: Module format not recognized\r\n", 1},
        {"a FIFO as the module", Put::good, false, Put::fifo, nullptr,
         "MikMod Error: Module format not recognized\r\n", 1},
        {"a mode that cannot be set", Put::good, false, Put::good, "y", "vesaerror", 1},
        // The user's own choice, not a failure.
        {"every mode refused", Put::good, false, Put::good, "", "No mode selected!\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = root / c.label;
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "data");
        put(c.pack, dir / (c.pack_in_data_dir ? "data" : ".") / "brondavo.dat", "brondavo.dat");
        put(c.module, dir / "brondavo.xm", "brondavo.xm");
        if (c.input) std::ofstream(dir / "keys") << c.input;
        Session session;
        session.directory = dir.string();
        session.environment = {"HOME=" + (dir / "home").string(), "XDG_DATA_HOME",
                               "XDG_DATA_DIRS=" + (dir / "nowhere").string(),
                               "BRONDAVO_DATA_DIR=" + (dir / "data").string()};
        const std::string keys = (dir / "keys").string();
        ASSERT_TRUE(start_session(&session, "", c.input ? keys.c_str() : nullptr));
        const bool exited = wait_for_exit(&session, start_up_ms);
        EXPECT_TRUE(exited) << "still running: " << session.output;
        if (exited) {
            EXPECT_TRUE(ends_with(session.output, c.ends)) << session.output;
            EXPECT_TRUE(WIFEXITED(session.status)) << "status " << session.status;
            EXPECT_EQ(WEXITSTATUS(session.status), c.status) << session.output;
            EXPECT_TRUE(terminal_as_found(session)) << "the terminal was left changed";
        }
        end_session(&session);
    }
}

}  // namespace
