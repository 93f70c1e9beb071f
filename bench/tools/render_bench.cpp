// The headless renderer as a user runs it, the whole process: brondavo-render
// --fps 30 --raw FILE over the whole show (4,144 frames, 796 MB), each run
// replacing the file the one before wrote, as a second run does. Beside it,
// the straightforward form of the same work in this process: every frame
// drawn by the reference scenes, presented, read back by the reference loop
// and written with fwrite to a new file, which is then renamed over the old.
// BRONDAVO_BEFORE names the build directory of an earlier version, whose
// brondavo-render is timed the same way (for a before and after in one
// run); BRONDAVO_RENDER_FPS sets the clock (default 30).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/tools/tool_process.h"
#include "platform/headless.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "scenes/schedule_reference.h"
#include "tools/common/headless_show.h"
#include "tools/common/screen_rgb_reference.h"
#include "tools/common/show_times.h"
#include "video/present.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int clock_fps()
{
    const char* s = std::getenv("BRONDAVO_RENDER_FPS");
    const int fps = s ? std::atoi(s) : 0;
    return fps > 0 && fps <= max_frames_per_second ? fps : 30;
}

bool run_render(const char* program, const fs::path& raw)
{
    const std::string fps = std::to_string(clock_fps()), out = raw.string();
    const char* argv[] = {program,     "--pack",    BRONDAVO_BINARY_DIR "/brondavo.dat",
                          "--fps",     fps.c_str(), "--raw",
                          out.c_str(), nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, program, nullptr, nullptr, const_cast<char**>(argv), environ) == 0 &&
           finished(pid);
}

void count_frames(benchmark::State& state, const fs::path& raw)
{
    const auto frames = static_cast<double>(fs::file_size(raw) / rgb_frame_bytes);
    state.counters["frames"] = frames;
    state.counters["frames_per_second"] =
        benchmark::Counter(frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void time_process(benchmark::State& state, const char* program)
{
    // The file being replaced lives here, beside where a user's would.
    Scratch scratch("render-bench");
    const fs::path raw = scratch.dir / "show.raw";
    if (!run_render(program, raw)) {  // the file each timed run replaces
        state.SkipWithError("brondavo-render failed");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!run_render(program, raw)) {
            state.SkipWithError("brondavo-render failed");
            return;
        }
        state.SetIterationTime(since(start));
    }
    count_frames(state, raw);
}

void BM_render_raw_file_process(benchmark::State& state)
{
    time_process(state, BRONDAVO_BINARY_DIR "/brondavo-render");
}

void BM_render_raw_file_process_before(benchmark::State& state)
{
    const char* before = std::getenv("BRONDAVO_BEFORE");
    if (before == nullptr || *before == 0) {
        state.SkipWithError("BRONDAVO_BEFORE names no earlier build");
        return;
    }
    time_process(state, (std::string(before) + "/brondavo-render").c_str());
}

bool write_reference_render(const fs::path& raw)
{
    static std::uint8_t rgb[rgb_frame_bytes];
    const fs::path next = raw.string() + ".new";
    std::FILE* file = std::fopen(next.c_str(), "wb");
    if (file == nullptr) return false;
    const int fps = clock_fps();
    const std::int64_t frames = frame_range(fps, 0, show_end).end;
    bool ok = true;
    for (std::int64_t k = 0; ok && k < frames; ++k) {
        render_scenes_reference(frame_time(k, fps));
        present_frame(frame, 32);
        screen_to_rgb_reference(video_memory(), 32, rgb);
        ok = std::fwrite(rgb, 1, rgb_frame_bytes, file) == rgb_frame_bytes;
    }
    ok = std::fclose(file) == 0 && ok;
    return ok && std::rename(next.c_str(), raw.c_str()) == 0;
}

// The start-up is in the timed part, as it is in the process's.
void BM_render_raw_file_reference(benchmark::State& state)
{
    Scratch scratch("render-bench");
    const fs::path raw = scratch.dir / "show.raw";
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    if (!start_headless_show(BRONDAVO_BINARY_DIR "/brondavo.dat", 32, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double startup_seconds = since(started);
    if (!write_reference_render(raw)) {
        state.SkipWithError("the reference render failed");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!write_reference_render(raw)) {
            state.SkipWithError("the reference render failed");
            return;
        }
        state.SetIterationTime(startup_seconds + since(start));
    }
    count_frames(state, raw);
}

}  // namespace

BENCHMARK(BM_render_raw_file_reference)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_render_raw_file_process_before)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_render_raw_file_process)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
