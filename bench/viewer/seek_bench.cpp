// The viewer's machine: a seek to any frame of the show and a step back,
// from a store the reference run has filled (target: at most 50 ms on one
// core), and the reference run itself over the whole show, in this process
// and as the child process the program starts. N = 60 frames a second.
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
alignas(64) std::uint8_t first_state[carried_state_bytes];
const char pack[] = BRONDAVO_BINARY_DIR "/brondavo.dat";
const char module[] = BRONDAVO_BINARY_DIR "/brondavo.xm";

ShowStore fresh_store()
{
    const std::int64_t bytes = store_bytes(n);
    void* memory = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? ShowStore{nullptr} : store_init(memory, n);
}

// The show started headless and a store filled for it, once.
ShowStore filled_store()
{
    static bool started = false;
    static ShowStore store{nullptr};
    if (started) return store;
    started = true;
    std::string error;
    if (!start_headless_show(pack, 32, &error)) {
        std::fprintf(stderr, "viewer bench: %s\n", error.c_str());
        return store;
    }
    save_carried_state(first_state);
    store = fresh_store();
    if (store.base != nullptr && !run_reference(store, first_state, module)) store = {nullptr};
    return store;
}

void seek_and_draw(ShowStore store, std::int64_t k)
{
    seek_before_frame(store, first_state, n, k);
    show_machine()->draw_frame(frame_time(k, n), 32);
}

// Frames all over the show, in an order that jumps back and forth.
void BM_seek_anywhere(benchmark::State& state)
{
    const ShowStore store = filled_store();
    if (store.base == nullptr) return state.SkipWithError("the show's data is not built");
    const std::int64_t count = clock_frame_count(n);
    std::int64_t k = 0;
    for (auto _ : state) {
        k = (k + 3373) % count;  // prime to the count: every frame in turn
        seek_and_draw(store, k);
    }
    state.counters["store_MiB"] = static_cast<double>(store_bytes_used(store)) / (1 << 20);
}

// The longest seek: to the frame before a snapshot, in the costliest scene.
void BM_seek_worst(benchmark::State& state)
{
    const ShowStore store = filled_store();
    if (store.base == nullptr) return state.SkipWithError("the show's data is not built");
    const std::int64_t spacing = store_header(store).snapshot_spacing;
    const std::int64_t snapshot = frame_range(n, scene8_start, scene8_start + 1).first / spacing + 1;
    const std::int64_t k = snapshot * spacing + spacing - 1;
    for (auto _ : state) seek_and_draw(store, k);
}

// Stepping back frame by frame from the show's end.
void BM_step_back(benchmark::State& state)
{
    const ShowStore store = filled_store();
    if (store.base == nullptr) return state.SkipWithError("the show's data is not built");
    const std::int64_t count = clock_frame_count(n);
    std::int64_t k = count;
    for (auto _ : state) {
        k = k > 0 ? k - 1 : count - 1;
        seek_and_draw(store, k);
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

BENCHMARK(BM_seek_anywhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_seek_worst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_back)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_run)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_child)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
