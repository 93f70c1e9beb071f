/*
 * Builds LZO1X streams by hand and runs the asset loader on files in a directory of the test's
 * choosing. exact_pack_block joins a literal run, a match and the end marker into a block of the
 * exact file size. run_loader_in forks, because the loader may end its process, and brings back
 * the output and the way it ended.
 */
#include "pack_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "assets/asset_pack.h"
#include "tests/common/noise.h"

namespace {

// A length field beyond what fits the instruction byte: zero bytes of 255
// each, then the remainder (1..255).
void put_length_tail(Bytes& stream, int remainder)
{
    // 600 becomes 0, 0, 90. A remainder of exactly 255 is written as it is, and the last byte is
    // never 0 as long as callers pass at least 1, because 0 means that more follows.
    while (remainder > 255) {
        stream.push_back(0);
        remainder -= 255;
    }
    stream.push_back(static_cast<std::uint8_t>(remainder));
}

// pack_content and the match in exact_pack_block must use the same distance, or the stream would
// unpack to other bytes.
constexpr int repeat_distance = 1280;

}  // namespace

void lzo_put_literals(Bytes& stream, const std::uint8_t* data, int count)
{
    // A count of 18 still fits the instruction byte; 100 gives t = 97, written as 0, 82. A count
    // of 3 would give 0, which announces a long run, hence the minimum of 4.
    const int t = count - 3;
    if (t <= 15) {
        stream.push_back(static_cast<std::uint8_t>(t));
    } else {
        stream.push_back(0);
        put_length_tail(stream, t - 15);
    }
    stream.insert(stream.end(), data, data + count);
}

void lzo_put_match(Bytes& stream, int distance, int length)
{
    const int t = length - 2;
    if (t <= 31) {
        stream.push_back(static_cast<std::uint8_t>(0x20 | t));
    } else {
        stream.push_back(0x20);
        put_length_tail(stream, t - 31);
    }
    // Distance 1,280 gives d = 1,279, written as 0xFC, 19. The two low bits of the first byte stay
    // clear, meaning no trailing literals.
    const int d = distance - 1;
    stream.push_back(static_cast<std::uint8_t>((d & 63) << 2));
    stream.push_back(static_cast<std::uint8_t>(d >> 6));
}

void lzo_put_end(Bytes& stream)
{
    stream.insert(stream.end(), {0x11, 0x00, 0x00});
}

Bytes pack_content(int literal_count, std::uint32_t seed)
{
    Bytes data(pack_unpacked_size);
    // Must run upwards, since the repeated part reads bytes written earlier; literal_count must be
    // at least 1,280 or the index goes negative.
    for (int i = 0; i < pack_unpacked_size; ++i)
        data[static_cast<std::size_t>(i)] =
            i < literal_count ? static_cast<std::uint8_t>(mix(seed + static_cast<std::uint32_t>(i)))
                              : data[static_cast<std::size_t>(i - repeat_distance)];
    return data;
}

Bytes exact_pack_block(std::uint32_t seed, int unpacked, int* literal_count)
{
    // The literal run takes nearly the whole block; find the run length that
    // makes the instructions come out at exactly 129,327 bytes.
    const Bytes data = pack_content(pack_file_size, seed);
    // For 291,592 bytes the search stops at 128,176 literals: 504 bytes of run header, the
    // literals, 644 bytes of match and 3 of end marker make 129,327.
    for (int literals = pack_file_size - 8; literals > pack_file_size - 5000; --literals) {
        Bytes stream;
        lzo_put_literals(stream, data.data(), literals);
        lzo_put_match(stream, repeat_distance, unpacked - literals);
        lzo_put_end(stream);
        if (static_cast<int>(stream.size()) == pack_file_size) {
            *literal_count = literals;
            return stream;
        }
    }
    throw std::runtime_error("no literal count gives the exact block size");
}

TempDirectory::TempDirectory()
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char name[] = "/tmp/brondavo-pack-test-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = name;
}

TempDirectory::~TempDirectory()
{
    std::error_code ignored;
    // The error_code form does not throw on a file system error, which matters in a destructor.
    std::filesystem::remove_all(path, ignored);
}

void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

LoaderRun run_loader_in(const std::string& dir)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    // Text still buffered at the fork would be copied into the child and flushed into the pipe as
    // if the loader had written it.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        close(pipe_ends[0]);
        dup2(pipe_ends[1], STDOUT_FILENO);
        dup2(pipe_ends[1], STDERR_FILENO);
        close(pipe_ends[1]);
        if (chdir(dir.c_str()) != 0) _exit(120);
        // Only the directory itself: no data directory of the machine's.
        unsetenv("BRONDAVO_DATA_DIR");
        unsetenv("XDG_DATA_HOME");
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_DATA_DIRS", dir.c_str(), 1);
        load_asset_pack();
        // _exit does not flush stdio, so without this the buffered output would be lost.
        std::fflush(stdout);
        _exit(121);  // returned: the pack loaded
    }
    // While the parent holds a write end, read would never report the end of the output.
    close(pipe_ends[1]);
    LoaderRun run{};
    char buffer[4096];
    ssize_t got;
    // Reads to the end before waiting; a child blocked on a full pipe would otherwise never exit.
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by signal 11 gives -1011, which no exit status can equal.
    if (!WIFEXITED(status))
        run.exit_code = -1000 - (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    else
        run.exit_code = WEXITSTATUS(status) == 121 ? -1 : WEXITSTATUS(status);
    return run;
}
