// The two ray-casters over the arguments scenes 6 and 7 pass across a whole
// cycle, and the drawing pass on its own; read against the copy floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/lookup_tables_reference.h"
#include "fx/grid_cell.h"
#include "fx/image.h"
#include "fx/instruction_sets.h"
#include "fx/planes.h"
#include "fx/ray_grid.h"
#include "fx/tunnel.h"
#include "fx/tunnel_reference.h"
#include "fx/worker_pool.h"
#include "scenes/raycast_scenes.h"
#include "scenes/scene_values.h"

namespace {

// Times the tunnel and plane casts with the scenes' own arguments: complete with drawing, as the
// grid points alone, and for the tunnel also in the reference form. They share one sine table,
// texture and frame, which prepare fills before the first loop. Some variants lower the
// instruction set or thread limit, run the body of another benchmark and then put the limit back,
// since the setting outlasts the call. draw_cells works the other way round: it casts its grids
// beforehand and times only the drawing.
alignas(64) std::int32_t bench_sine[98304];
alignas(64) Texture bench_texture;
alignas(64) FrameBuffer bench_frame;

void prepare()
{
    // The flag survives between calls, so only the first benchmark to run pays for the table and
    // the texture, and later ones see the same data.
    static bool ready = false;
    if (ready) return;
    // Writes sine_table_size entries, so bench_sine must hold at least 98,304.
    build_sine_table_reference(bench_sine);
    std::uint32_t x = 12345;
    for (Pixel& p : bench_texture) {
        x = x * 1664525u + 1013904223u;
        // Dropping the low byte leaves 24 varied bits under a zero top byte, the 0x00RRGGBB layout
        // of the decoded images.
        p = x >> 8;
    }
    ready = true;
}

// Successive calls walk the cycle in steps of 61 ticks, so a run of a few
// thousand calls spreads over all of it (every period, every amplitude).
int next_cycle(int& k)
{
    const int cycle = (k * 61) % raycast_cycle_count;
    ++k;
    return cycle;
}

void BM_cast_tunnel_scene_cycle(benchmark::State& state)
{
    prepare();
    // Every run starts again at cycle 0, then takes 61, 122 and so on, so the variants meet the
    // same cycles in the same order.
    int k = 0;
    for (auto _ : state) {
        const int cycle = next_cycle(k);
        // The scene helpers are evaluated inside the loop, so their cost is part of the measured
        // time.
        cast_tunnel(tunnel_yaw, cycle, tunnel_focal_distance, bench_sine, tunnel_period(cycle),
                    tunnel_amplitude(cycle), raycast_texture_offset(cycle), bench_frame, bench_texture);
        benchmark::ClobberMemory();
    }
}

void BM_cast_tunnel_points_scene_cycle(benchmark::State& state)
{
    prepare();
    int k = 0;
    for (auto _ : state) {
        const int cycle = next_cycle(k);
        // Takes no frame or texture: the result is left in ray_grid, from where draw_cells copies
        // it.
        cast_tunnel_points(tunnel_yaw, cycle, tunnel_focal_distance, bench_sine, tunnel_period(cycle),
                           tunnel_amplitude(cycle), raycast_texture_offset(cycle));
        benchmark::ClobberMemory();
    }
}

void BM_cast_tunnel_reference_scene_cycle(benchmark::State& state)
{
    prepare();
    int k = 0;
    for (auto _ : state) {
        const int cycle = next_cycle(k);
        cast_tunnel_reference(tunnel_yaw, cycle, tunnel_focal_distance, bench_sine, tunnel_period(cycle),
                              tunnel_amplitude(cycle), raycast_texture_offset(cycle), bench_frame,
                              bench_texture);
        benchmark::ClobberMemory();
    }
}

// The point-by-point search of CPUs without AVX2.
void BM_cast_tunnel_points_scene_cycle_scalar(benchmark::State& state)
{
    // The limit has to be in place before the body starts its loop. Passing cpu_instruction_set()
    // afterwards lifts it again; otherwise the benchmarks that run later would be held to the AVX
    // path too.
    limit_instruction_set(InstructionSet::avx);
    BM_cast_tunnel_points_scene_cycle(state);
    limit_instruction_set(cpu_instruction_set());
}

void BM_cast_planes_scene_cycle(benchmark::State& state)
{
    prepare();
    int k = 0;
    for (auto _ : state) {
        const int cycle = next_cycle(k);
        // Here the focal distance changes with the cycle, while the tunnel keeps its distance
        // fixed and varies period and amplitude.
        cast_planes(planes_roll, cycle, planes_focal_distance(cycle), bench_sine,
                    raycast_texture_offset(cycle), bench_frame, bench_texture);
        benchmark::ClobberMemory();
    }
}

// Both casts on the caller's thread alone.
void BM_cast_tunnel_scene_cycle_one_thread(benchmark::State& state)
{
    limit_worker_threads(0);
    BM_cast_tunnel_scene_cycle(state);
    // Without this, every later benchmark would also run on the caller's thread alone.
    limit_worker_threads(worker_threads_available());
}
void BM_cast_planes_scene_cycle_one_thread(benchmark::State& state)
{
    limit_worker_threads(0);
    BM_cast_planes_scene_cycle(state);
    limit_worker_threads(worker_threads_available());
}

void BM_cast_planes_points_scene_cycle(benchmark::State& state)
{
    prepare();
    int k = 0;
    for (auto _ : state) {
        const int cycle = next_cycle(k);
        cast_planes_points(planes_roll, cycle, planes_focal_distance(cycle), bench_sine,
                           raycast_texture_offset(cycle));
        benchmark::ClobberMemory();
    }
}

void BM_cast_planes_points_scene_cycle_scalar(benchmark::State& state)
{
    limit_instruction_set(InstructionSet::avx);
    BM_cast_planes_points_scene_cycle(state);
    limit_instruction_set(cpu_instruction_set());
}

// The 640 cells of tunnel frames spread over the cycle, without the cast:
// the grids are cast beforehand. Per pixel it is the time over 64,000.
// The cells' paths up to limit only.
void draw_cells(benchmark::State& state, InstructionSet limit)
{
    prepare();
    // The enumerators are ordered by capability. A path above the CPU's own is reported as
    // skipped, and the return comes before any limit is set, so there is nothing to restore.
    if (limit > cpu_instruction_set()) {
        state.SkipWithError("this CPU does not run the path");
        return;
    }
    constexpr int frames = 64;
    // All grids lie end to end: row r, column c of frame f is at f * grid_points + r *
    // grid_columns + c.
    std::vector<GridPoint> grids(frames * grid_points);
    for (int f = 0; f < frames; ++f) {
        // Frames 0, 1 and 63 take cycles 37, 1,061 and 64,549.
        const int cycle = f * 1024 + 37;
        cast_tunnel_points(tunnel_yaw, cycle, tunnel_focal_distance, bench_sine, tunnel_period(cycle),
                           tunnel_amplitude(cycle), raycast_texture_offset(cycle));
        // Each cast overwrites ray_grid, so the points are copied out before the next one.
        std::copy(ray_grid, ray_grid + grid_points, grids.begin() + f * grid_points);
    }
    // Set only after the casts, so the limit bears on the drawing and not on how the grids were
    // made.
    limit_instruction_set(limit);
    int f = 0;
    for (auto _ : state) {
        const GridPoint* grid = grids.data() + f * grid_points;
        f = (f + 1) % frames;
        // Neighbouring cells share their corner points, so there is one row and one column of
        // cells fewer than of points.
        for (int r = 0; r < grid_rows - 1; ++r) {
            const GridPoint* top = grid + r * grid_columns;
            const GridPoint* bottom = top + grid_columns;
            // A cell covers 10x10 pixels and its right and bottom bounds are where the next cell
            // starts: c = 31, r = 19 spans 310 to 320 and 190 to 200. The corner points are passed
            // clockwise from the top left.
            for (int c = 0; c < grid_columns - 1; ++c)
                draw_grid_cell(10 * c, 10 * r, 10 * c + 10, 10 * r + 10, top[c], top[c + 1], bottom[c + 1],
                               bottom[c], bench_frame, bench_texture);
        }
        benchmark::ClobberMemory();
    }
    limit_instruction_set(cpu_instruction_set());
    // Items are pixels, 640 cells of 100 each, so the reported item rate is a pixel rate.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * picture_pixels);
}

void BM_draw_grid_cells_640(benchmark::State& state)
{
    // The CPU's own level can never exceed itself, so this variant is not skipped.
    draw_cells(state, cpu_instruction_set());
}

// The paths of CPUs without AVX-512, without AVX2, and without AVX.
void BM_draw_grid_cells_640_avx2(benchmark::State& state)
{
    draw_cells(state, InstructionSet::avx2);
}
void BM_draw_grid_cells_640_avx(benchmark::State& state)
{
    draw_cells(state, InstructionSet::avx);
}
void BM_draw_grid_cells_640_sse2(benchmark::State& state)
{
    draw_cells(state, InstructionSet::sse2);
}

}  // namespace

BENCHMARK(BM_cast_tunnel_scene_cycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_tunnel_points_scene_cycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_tunnel_points_scene_cycle_scalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_tunnel_reference_scene_cycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_planes_scene_cycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_tunnel_scene_cycle_one_thread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_planes_scene_cycle_one_thread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_planes_points_scene_cycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cast_planes_points_scene_cycle_scalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw_grid_cells_640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw_grid_cells_640_avx2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw_grid_cells_640_avx)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw_grid_cells_640_sse2)->Unit(benchmark::kMicrosecond);
