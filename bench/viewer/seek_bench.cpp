// The viewer's machine: a seek to any frame of the show and a step back,
// from a store the reference run has filled (target: at most 50 ms on one
// core), and the reference run itself over the whole show, in this process
// and as the child process the program starts. N = 60 frames a second, and
// for the seeks also 240, a fast display's refresh.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/show_machine.h"
#include "scenes/schedule.h"
#include "tools/common/headless_show.h"
#include "tools/common/show_times.h"
#include "tools/viewer/carried_state.h"
#include "tools/viewer/reference_child.h"
#include "tools/viewer/reference_run.h"
#include "tools/viewer/seek.h"

namespace {

constexpr int n = 60;
alignas(64) std::uint8_t first_state[carried_state_bytes];  // before frame 0, at any N
const char pack[] = BRONDAVO_BINARY_DIR "/brondavo.dat";
const char module[] = BRONDAVO_BINARY_DIR "/brondavo.xm";

ShowStore fresh_store(int fps = n)
{
    const std::int64_t bytes = store_bytes(fps);
    void* memory = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? ShowStore{nullptr} : store_init(memory, fps);
}

bool show_started()
{
    static bool started = false, ok = false;
    if (started) return ok;
    started = true;
    std::string error;
    ok = start_headless_show(pack, 32, &error);
    if (!ok) std::fprintf(stderr, "viewer bench: %s\n", error.c_str());
    if (ok) save_carried_state(first_state);
    return ok;
}

// The show started headless and a store filled for N frames a second, once
// for each N.
ShowStore filled_store(int fps = n)
{
    static ShowStore at_60{nullptr}, at_240{nullptr};
    ShowStore& store = fps == 240 ? at_240 : at_60;
    if (store.base != nullptr || !show_started()) return store;
    store = fresh_store(fps);
    if (store.base != nullptr && !run_reference(store, first_state, module)) store = {nullptr};
    return store;
}

void seek_and_draw(ShowStore store, int fps, std::int64_t k)
{
    seek_before_frame(store, first_state, fps, k);
    show_machine()->draw_frame(frame_time(k, fps), 32);
}

// Frames all over the show, in an order that jumps back and forth.
void BM_seek_anywhere(benchmark::State& state)
{
    const int fps = static_cast<int>(state.range(0));
    const ShowStore store = filled_store(fps);
    if (store.base == nullptr) return state.SkipWithError("the show's data is not built");
    const std::int64_t count = clock_frame_count(fps);
    std::int64_t k = 0;
    for (auto _ : state) {
        k = (k + 3373) % count;  // prime to the count at 60 (and 240): every frame in turn
        seek_and_draw(store, fps, k);
    }
    state.counters["store_MiB"] = static_cast<double>(store_bytes_used(store)) / (1 << 20);
}

// The longest seek: to the frame before a snapshot, in the costliest scene.
void BM_seek_worst(benchmark::State& state)
{
    const int fps = static_cast<int>(state.range(0));
    const ShowStore store = filled_store(fps);
    if (store.base == nullptr) return state.SkipWithError("the show's data is not built");
    const std::int64_t spacing = store_header(store).snapshot_spacing;
    const std::int64_t snapshot = frame_range(fps, scene8_start, scene8_start + 1).first / spacing + 1;
    const std::int64_t k = snapshot * spacing + spacing - 1;
    for (auto _ : state) seek_and_draw(store, fps, k);
}

// Stepping back frame by frame from the show's end.
void BM_step_back(benchmark::State& state)
{
    const int fps = static_cast<int>(state.range(0));
    const ShowStore store = filled_store(fps);
    if (store.base == nullptr) return state.SkipWithError("the show's data is not built");
    const std::int64_t count = clock_frame_count(fps);
    std::int64_t k = count;
    for (auto _ : state) {
        k = k > 0 ? k - 1 : count - 1;
        seek_and_draw(store, fps, k);
    }
}

// The whole reference run in this process: every frame and its sound.
void BM_reference_run(benchmark::State& state)
{
    if (filled_store().base == nullptr) return state.SkipWithError("the show's data is not built");
    for (auto _ : state) {
        const ShowStore store = fresh_store();
        run_reference(store, first_state, module);
        munmap(store.base, static_cast<std::size_t>(store_bytes(n)));
    }
}

// The same as the program runs it: a child process, from its start until
// the store is complete.
void BM_reference_child(benchmark::State& state)
{
    if (filled_store().base == nullptr) return state.SkipWithError("the show's data is not built");
    for (auto _ : state) {
        ReferenceChild child = start_reference_child(BRONDAVO_BINARY_DIR "/brondavo", n, pack, module);
        while (reference_child_running(&child)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (store_outcome(child.store) != StoreOutcome::complete)
            state.SkipWithError("the reference run failed");
        state.counters["store_MiB"] = static_cast<double>(store_bytes_used(child.store)) / (1 << 20);
        release_reference_store(&child);
    }
}

}  // namespace

BENCHMARK(BM_seek_anywhere)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_seek_worst)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_back)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_run)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_child)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
