// Running the built tools from the tests: in a directory of their own, with
// no shell in between, their output caught in files.
#pragma once

#include <sys/types.h>
#include <unistd.h>  // environ

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct ToolRun {
    int status = -1;  // the exit status, 128 + the signal when killed by one
    std::string out;
    std::string err;
};

// A fresh directory /tmp/PREFIX-XXXXXX, removed with all it holds when the
// object goes.
struct TempDir {
    explicit TempDir(const char* prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

std::string slurp(const std::filesystem::path& path);

// The build directory's file `name`: a tool, or the data the build makes.
std::string in_build(const char* name);

// Runs program (a path, or a name looked up on PATH) with the arguments in
// cwd, standard input empty; its output goes to cwd/run.out and cwd/run.err.
ToolRun run_program(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& cwd, char** env = environ);

// Starts program in cwd without waiting, standard input empty, standard
// output to stdout_fd (or cwd/run.out when -1), standard error to
// cwd/run.err, with the environment env; its pid, or -1.
pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& cwd, int stdout_fd = -1, char** env = environ);
// Waits for it: the exit status, 128 + the signal when killed by one.
int wait_program(pid_t pid);

// The names in a directory, sorted (what a run left behind).
std::vector<std::string> directory_names(const std::filesystem::path& dir);

// A PNG file as 8-bit R,G,B rows; empty when it cannot be read.
Bytes read_png_rgb(const std::filesystem::path& path, int* width, int* height);
