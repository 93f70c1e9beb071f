// An output's reserved space and the file it replaces: whatever was
// reserved, the finished file holds exactly what was written, by every
// name; a stream and a process under a file size limit are left as they
// are; a replaced file is let go of without a descriptor or a child left.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/tools/support/tool_run.h"
#include "tools/common/output_file.h"
#include "tools/common/output_space.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t block_bytes = 100000;

// Block k of the test's bytes, different from every other block.
std::string block(std::size_t k)
{
    std::string b(block_bytes, '\0');
    for (std::size_t i = 0; i < block_bytes; ++i) b[i] = static_cast<char>((i * 31 + k * 7 + i / 251) & 0xff);
    return b;
}

std::string blocks(std::size_t count)
{
    std::string all;
    for (std::size_t k = 0; k < count; ++k) all += block(k);
    return all;
}

// Opens `name`, reserves `reserved_blocks`, writes `written_blocks`, finishes.
void write_output(const fs::path& name, std::size_t reserved_blocks, std::size_t written_blocks)
{
    Output out;
    std::string error;
    ASSERT_TRUE(open_output(&out, name.c_str(), true, &error)) << error;
    if (reserved_blocks > 0) reserve_output(&out, static_cast<std::int64_t>(reserved_blocks * block_bytes));
    const std::string bytes = blocks(written_blocks);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out.file), bytes.size());
    ASSERT_TRUE(finish_output(&out, &error)) << error;
}

// Descriptors of this process that lead to the file `file` was stat'ed from.
int descriptors_of(const struct stat& file)
{
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (const dirent* e = readdir(fds)) {
        struct stat st;
        if (e->d_name[0] != '.' && fstatat(dirfd(fds), e->d_name, &st, 0) == 0 && st.st_dev == file.st_dev &&
            st.st_ino == file.st_ino)
            ++count;
    }
    closedir(fds);
    return count;
}

TEST(ReservedOutputs, HoldExactlyWhatWasWrittenByEveryName)
{
    struct Case {
        const char* label;
        std::size_t reserved;
        std::size_t written;
        std::size_t old_blocks;  // 0: a new file
        bool second_name;        // the old file has another name too (written in place)
    };
    const Case cases[] = {
        {"new file, all that was reserved", 12, 12, 0, false},
        {"new file, less than reserved", 12, 5, 0, false},
        {"new file, more than reserved", 3, 7, 0, false},
        {"new file, nothing written", 4, 0, 0, false},
        {"replacing a larger file, less than reserved", 200, 2, 300, false},
        {"replacing a smaller file", 20, 20, 1, false},
        {"hard-linked file, less than reserved", 9, 4, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir("reserved-output");
        const fs::path target = dir.path / "out.raw";
        if (c.old_blocks > 0)
            std::ofstream(target, std::ios::binary) << std::string(c.old_blocks * block_bytes, 'x');
        if (c.second_name) fs::create_hard_link(target, dir.path / "other.raw");
        write_output(target, c.reserved, c.written);
        const std::string expected = blocks(c.written);
        EXPECT_EQ(fs::file_size(target), expected.size());
        EXPECT_TRUE(slurp(target) == expected);
        if (c.second_name) {
            EXPECT_TRUE(slurp(dir.path / "other.raw") == expected);
        }
        EXPECT_EQ(directory_names(dir.path).size(), c.second_name ? 2u : 1u);
    }
}

// The reservation itself: the blocks are there before the first byte.
TEST(ReservedOutputs, TheBlocksAreThereBeforeTheFirstByte)
{
    TempDir dir("reserved-blocks");
    Output out;
    std::string error;
    ASSERT_TRUE(open_output(&out, (dir.path / "out.raw").c_str(), true, &error)) << error;
    constexpr std::int64_t bytes = 50 * block_bytes;
    if (!reserve_file_space(fileno(out.file), bytes)) {
        discard_output(&out);
        GTEST_SKIP() << "this file system reserves no blocks";
    }
    struct stat st;
    ASSERT_EQ(fstat(fileno(out.file), &st), 0);
    EXPECT_GE(static_cast<std::int64_t>(st.st_blocks) * 512, bytes);
    discard_output(&out);
    EXPECT_TRUE(directory_names(dir.path).empty());
}

// A file size limit below the reservation: no reservation, so no SIGXFSZ
// (which would end the tool), and a file within the limit is written.
TEST(ReservedOutputs, AFileSizeLimitIsNeverPassedByTheReservation)
{
    TempDir dir("reserved-limit");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit low = old;
    low.rlim_cur = 10 * block_bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    write_output(dir.path / "out.raw", 1000, 3);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(slurp(dir.path / "out.raw") == blocks(3));
}

TEST(ReservedOutputs, AStreamIsWrittenAsItIs)
{
    TempDir dir("reserved-stream");
    const fs::path fifo = dir.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = slurp(fifo); });
    write_output(fifo, 40, 6);
    reader.join();
    EXPECT_TRUE(got == blocks(6));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A replaced file large enough to be handed to a process of its own: this
// process keeps no descriptor of it and no child to reap.
TEST(ReplacedOutputs, AreLetGoOfWithNothingLeft)
{
    TempDir dir("replaced-output");
    const fs::path target = dir.path / "out.raw";
    std::ofstream(target, std::ios::binary) << std::string(400 * block_bytes, 'x');
    struct stat old;
    ASSERT_EQ(stat(target.c_str(), &old), 0);
    write_output(target, 2, 2);
    EXPECT_TRUE(slurp(target) == blocks(2));
    EXPECT_EQ(descriptors_of(old), 0);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Only a file whose rename would free its blocks is held: not a small one,
// not one with another name, not a directory.
TEST(ReplacedOutputs, OnlyALargeFileOfOneNameIsHeld)
{
    TempDir dir("held-files");
    std::ofstream(dir.path / "large", std::ios::binary) << std::string(400 * block_bytes, 'x');
    std::ofstream(dir.path / "small", std::ios::binary) << std::string(block_bytes, 'x');
    std::ofstream(dir.path / "linked", std::ios::binary) << std::string(400 * block_bytes, 'x');
    fs::create_hard_link(dir.path / "linked", dir.path / "link");
    fs::create_directory(dir.path / "directory");
    fs::create_symlink("large", dir.path / "symlink");
    struct Case {
        const char* leaf;
        bool held;
    };
    for (const Case c : {Case{"large", true}, Case{"small", false}, Case{"linked", false},
                         Case{"directory", false}, Case{"symlink", false}, Case{"missing", false}}) {
        SCOPED_TRACE(c.leaf);
        const int held = hold_replaced_file(AT_FDCWD, (dir.path / c.leaf).c_str());
        EXPECT_EQ(held >= 0, c.held);
        if (held >= 0) close(held);
    }
}

}  // namespace
