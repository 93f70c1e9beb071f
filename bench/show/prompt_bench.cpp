// The show's start-up as a user waits for it: from starting the process to
// the first byte of the mode prompt on its standard output (a pipe), with
// everything before the prompt (the libraries, the pack, the tables, the
// images, the sound card's probe and open, the module) in the time. Without
// a display, and with a window on a virtual display (Xvfb) of the
// benchmark's own, where a start whose window is not there by the prompt
// (xdotool finds none) is an error rather than a fast start. The sound
// device is what the environment gives SDL.
// BRONDAVO_BEFORE names the build directory of an earlier version, whose
// brondavo is timed the same way (for a before and after in one run).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int answer_timeout_ms = 10000;

// The environment without any display, plus `extra` ("NAME=value").
std::vector<std::string> environment(const std::string& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*e);
    if (!extra.empty()) env.push_back(extra);
    return env;
}

// Whatever is still to come on `fd`, until its end or the time runs out.
bool drain(int fd, int timeout_ms)
{
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        if (read(fd, buffer, sizeof buffer) <= 0) return true;
    }
}

// Whether the display in `env` has a window named brondavo (xdotool asks).
bool window_there(char** env)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char program[] = "xdotool", search[] = "search", name[] = "--name", title[] = "^brondavo$";
    char* argv[] = {program, search, name, title, nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program, &actions, nullptr, argv, env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char id[32];
    const bool found = pid > 0 && read(out[0], id, sizeof id) > 0;
    close(out[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return found;
}

// One start: the seconds to the prompt's first byte, or a negative number;
// with `window`, only when the window was there by then.
double time_to_prompt(const std::string& program_path, const std::vector<std::string>& env_strings,
                      bool window)
{
    std::vector<char*> env;
    for (const std::string& e : env_strings) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    int keys[2], screen[2];
    if (pipe2(keys, O_CLOEXEC) != 0) return -1;
    if (pipe2(screen, O_CLOEXEC) != 0) {
        close(keys[0]);
        close(keys[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keys[0], 0);
    posix_spawn_file_actions_adddup2(&actions, screen[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, BRONDAVO_BINARY_DIR);
    std::string program = program_path;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(keys[0]);
    close(screen[1]);
    double seconds = -1;
    if (spawned) {
        char first = 0;
        pollfd p{screen[0], POLLIN, 0};
        if (poll(&p, 1, answer_timeout_ms) == 1 && read(screen[0], &first, 1) == 1)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (window && !window_there(env.data())) seconds = -1;
        // No to every mode offered: the program ends.
        const char answers[] = "nnnnnnnn";
        [[maybe_unused]] const ssize_t put = write(keys[1], answers, sizeof answers - 1);
        close(keys[1]);
        if (!drain(screen[0], answer_timeout_ms)) kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    } else {
        close(keys[1]);
    }
    close(screen[0]);
    return seconds;
}

// The program timed: this build's, or with `before` the earlier one's.
std::string program(bool before)
{
    if (!before) return BRONDAVO_BINARY_DIR "/brondavo";
    const char* dir = std::getenv("BRONDAVO_BEFORE");
    return dir != nullptr && *dir != 0 ? std::string(dir) + "/brondavo" : std::string();
}

void time_starts(benchmark::State& state, bool before, const std::vector<std::string>& env, bool window)
{
    const std::string path = program(before);
    if (path.empty()) {
        state.SkipWithError("BRONDAVO_BEFORE names no earlier build");
        return;
    }
    for (auto _ : state) {
        const double seconds = time_to_prompt(path, env, window);
        if (seconds < 0) {
            state.SkipWithError(window ? "no prompt from brondavo in its window" : "no prompt from brondavo");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_prompt_no_display(benchmark::State& state, bool before)
{
    time_starts(state, before, environment(""), false);
}

// A virtual display of the benchmark's own, for as long as it runs.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    VirtualDisplay()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char program[] = "Xvfb";
        char displayfd[] = "-displayfd", three[] = "3", screen[] = "-screen", zero[] = "0",
             size[] = "1024x768x24", nolisten[] = "-nolisten", tcp[] = "tcp";
        char* argv[] = {program, displayfd, three, screen, zero, size, nolisten, tcp, nullptr};
        if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char number[32] = {};
        pollfd p{fds[0], POLLIN, 0};
        if (pid > 0 && poll(&p, 1, answer_timeout_ms) == 1 && read(fds[0], number, sizeof number - 1) > 0)
            name = ":" + std::string(number, std::strcspn(number, "\n"));
        close(fds[0]);
    }
    ~VirtualDisplay()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

void BM_prompt_window(benchmark::State& state, bool before)
{
    const VirtualDisplay display;
    if (display.name.empty()) {
        state.SkipWithError("no virtual display (Xvfb)");
        return;
    }
    time_starts(state, before, environment("DISPLAY=" + display.name), true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_prompt_no_display, before, true)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_prompt_no_display, now, false)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_prompt_window, before, true)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_prompt_window, now, false)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
