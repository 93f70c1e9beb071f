// The data search path: the current directory first, then the environment's
// directories in order, then the installed one; overrides before all.
#include "platform/data_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test its own tree under /tmp and points every variable the search reads into it, so
// data files in the user's real home directory cannot change a result.
class DataPath : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/data-path-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir.path = name;
        old_cwd = fs::current_path();
        for (const char* d : {"cwd", "env", "home", "xdg_home", "dirs1/brondavo", "dirs2/brondavo"}) {
            fs::create_directories(dir.path / d);
        }
        fs::current_path(dir.path / "cwd");
        setenv("HOME", (dir.path / "home").c_str(), 1);
        unsetenv("BRONDAVO_DATA_DIR");
        unsetenv("XDG_DATA_HOME");
        // The relative entry stands between two good ones: it has to be dropped without losing
        // dirs2 behind it.
        setenv("XDG_DATA_DIRS",
               (dir.path.string() + "/dirs1:relative:" + dir.path.string() + "/dirs2").c_str(), 1);
    }
    void TearDown() override
    {
        // The process leaves the tree before it is deleted; otherwise current_path() in the next
        // SetUp would throw for a directory that no longer exists.
        fs::current_path(old_cwd);
        // An override is kept outside the fixture and would carry over into the next test; a null
        // path removes it.
        data_file_override("brondavo.dat", nullptr);
        fs::remove_all(dir.path);
    }
    void put(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    struct {
        fs::path path;
    } dir;
    fs::path old_cwd;
};

// Files are added from the back of the search order to the front and the earlier ones stay, so
// each answer shows that the new place beats all those already filled.
TEST_F(DataPath, TheCurrentDirectoryComesFirstThenEachDirectoryInOrder)
{
    put(dir.path / "dirs2/brondavo/brondavo.dat");
    EXPECT_EQ(std::string(data_file_path("brondavo.dat")),
              (dir.path / "dirs2/brondavo/brondavo.dat").string());
    put(dir.path / "dirs1/brondavo/brondavo.dat");
    EXPECT_EQ(std::string(data_file_path("brondavo.dat")),
              (dir.path / "dirs1/brondavo/brondavo.dat").string());
    put(dir.path / "home/.local/share/brondavo/brondavo.dat");
    EXPECT_EQ(std::string(data_file_path("brondavo.dat")),
              (dir.path / "home/.local/share/brondavo/brondavo.dat").string());
    // xdg_home is empty, so the copy under home drops out of the search and the answer falls back
    // to dirs1.
    setenv("XDG_DATA_HOME", (dir.path / "xdg_home").c_str(), 1);
    EXPECT_EQ(std::string(data_file_path("brondavo.dat")),
              (dir.path / "dirs1/brondavo/brondavo.dat").string())
        << "XDG_DATA_HOME replaces ~/.local/share";
    put(dir.path / "env/brondavo.dat");
    setenv("BRONDAVO_DATA_DIR", (dir.path / "env").c_str(), 1);
    EXPECT_EQ(std::string(data_file_path("brondavo.dat")), (dir.path / "env/brondavo.dat").string());
    // A file in the current directory is answered with its bare name, not a full path.
    put(dir.path / "cwd/brondavo.dat");
    EXPECT_STREQ(data_file_path("brondavo.dat"), "brondavo.dat");
}

TEST_F(DataPath, TheSearchPathListsEachDirectoryOnceAndOnlyAbsoluteOnes)
{
    setenv("BRONDAVO_DATA_DIR", "relative/dir", 1);
    setenv("XDG_DATA_DIRS", (dir.path.string() + "/dirs1:" + dir.path.string() + "/dirs1").c_str(), 1);
    const std::string path = data_search_path();
    EXPECT_EQ(path.find("relative"), std::string::npos) << path;
    const std::string dirs1 = (dir.path / "dirs1/brondavo").string();
    // The first and the last occurrence share a position when the directory, named twice in the
    // variable, is listed once.
    EXPECT_EQ(path.find(dirs1), path.rfind(dirs1)) << path;
    // 9 is the length of "/brondavo", so the text has to end with it.
    EXPECT_EQ(path.rfind("/brondavo"), path.size() - 9) << "the installed directory comes last: " << path;
}

// A ':' in a variable that names one directory must not split it into a
// relative entry: "/nonexistent:../hostile" would search ../hostile.
TEST_F(DataPath, AColonLetsNoRelativeDirectoryIntoTheSearch)
{
    struct Case {
        const char* variable;
        const char* planted;  // under the test's directory, reached from cwd as ../
    };
    // The search adds /brondavo to the two XDG directories but not to BRONDAVO_DATA_DIR, so their
    // file is planted one level deeper.
    const Case cases[] = {
        {"BRONDAVO_DATA_DIR", "hostile"},
        {"XDG_DATA_HOME", "hostile/brondavo"},
        {"XDG_DATA_DIRS", "hostile/brondavo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        put(dir.path / c.planted / "brondavo.dat");
        // From cwd, ../hostile is the directory just planted. If the value were split at the
        // colon, the file in it would be found.
        setenv(c.variable, "/nonexistent:../hostile", 1);
        const std::string path = data_search_path();
        std::stringstream entries(path);
        for (std::string entry; std::getline(entries, entry, ':');) {
            EXPECT_EQ(entry.rfind('/', 0), 0u) << "a relative entry " << entry << " in " << path;
        }
        // The lookup is meant to fail and reports that on stderr; capturing the text keeps it out
        // of the test's output.
        testing::internal::CaptureStderr();
        // The bare name can only mean "not found" here, since cwd holds no such file.
        EXPECT_STREQ(data_file_path("brondavo.dat"), "brondavo.dat");
        testing::internal::GetCapturedStderr();
        if (std::string(c.variable) == "XDG_DATA_HOME") {
            EXPECT_NE(path.find((dir.path / "home/.local/share/brondavo").string()), std::string::npos)
                << "an XDG_DATA_HOME that cannot be used is ignored, as a relative one is: " << path;
        }
        // The next case must see its own variable alone, and its own planted file.
        unsetenv(c.variable);
        fs::remove_all(dir.path / "hostile");
    }
}

TEST_F(DataPath, NotFoundGivesTheBareNameAndSaysWhereItLooked)
{
    testing::internal::CaptureStderr();
    EXPECT_STREQ(data_file_path("brondavo.xm"), "brondavo.xm");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("brondavo.xm"), std::string::npos) << said;
    // dirs2 is the last directory taken from the environment, so finding it named shows that the
    // message reaches that far down the list.
    EXPECT_NE(said.find((dir.path / "dirs2/brondavo").string()), std::string::npos) << said;
}

TEST_F(DataPath, AnOverrideWinsUntilRemoved)
{
    // This file would otherwise be the first choice, so the override has to beat even the current
    // directory.
    put(dir.path / "cwd/brondavo.dat");
    ASSERT_TRUE(data_file_override("brondavo.dat", "/some/where/pack.dat"));
    EXPECT_STREQ(data_file_path("brondavo.dat"), "/some/where/pack.dat");
    // A path of 5,000 characters is refused, and the refusal also drops the override set before
    // it, so the next lookup finds the file in cwd.
    EXPECT_FALSE(data_file_override("brondavo.dat", std::string(5000, 'x').c_str()));
    EXPECT_STREQ(data_file_path("brondavo.dat"), "brondavo.dat") << "a refused override leaves none";
    ASSERT_TRUE(data_file_override("brondavo.dat", "/a.dat"));
    ASSERT_TRUE(data_file_override("brondavo.dat", nullptr));
    EXPECT_STREQ(data_file_path("brondavo.dat"), "brondavo.dat");
}

}  // namespace
