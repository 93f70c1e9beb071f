// What the tools' benchmarks share: a scratch directory of their own, a
// started program's clean end, and the wall time since a moment.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh directory TMPDIR/PREFIX-XXXXXX, removed with all it holds.
struct Scratch {
    std::filesystem::path dir;
    explicit Scratch(const char* prefix)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        dir = mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
};

// Waits for the program started as `pid`: true when it exited with status 0.
inline bool finished(pid_t pid)
{
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
