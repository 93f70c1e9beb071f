// The whole show headless: start-up, then every frame of a clock presenting
// five frames a second from the first frame to the last, each drawn by the
// scenes and presented at 32 bits per pixel, exactly as the program does.
// Five a second keeps one pass short while still sampling every scene in
// proportion to its length, so the mean is the whole show's frame cost.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/startup_stages.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "tools/common/headless_show.h"
#include "tools/common/show_times.h"
#include "video/present.h"

namespace {

constexpr int sample_fps = 5;

bool start_once()
{
    static bool started = false;
    static bool ok = false;
    if (started) return ok;
    started = true;
    // The loader reads brondavo.dat from the current directory, as the program does.
    if (chdir(BRONDAVO_BINARY_DIR) != 0) return false;
    std::string error;
    ok = start_headless_show("brondavo.dat", 32, &error);
    if (!ok) std::fprintf(stderr, "show bench: %s\n", error.c_str());
    return ok;
}

// The start-up stages before the first frame, after a start-up that worked.
void BM_show_startup(benchmark::State& state)
{
    if (!start_once()) {
        state.SkipWithError("start-up failed");
        return;
    }
    time_startup_stages(state);
}

// One iteration is one frame, the frames in the show's order, wrapping at its end.
void BM_show_whole_show_frame(benchmark::State& state)
{
    if (!start_once()) {
        state.SkipWithError("start-up failed");
        return;
    }
    const std::int64_t frames = frame_range(sample_fps, 0, show_end).end;
    std::int64_t k = 0;
    for (auto _ : state) {
        render_scenes(frame_time(k, sample_fps));
        present_frame(frame, 32);
        benchmark::ClobberMemory();
        if (++k == frames) k = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_show_startup)->Unit(benchmark::kMillisecond);
// 691 frames are one pass over the show; three passes steady the mean.
BENCHMARK(BM_show_whole_show_frame)->Iterations(3 * 691)->Unit(benchmark::kMicrosecond);
