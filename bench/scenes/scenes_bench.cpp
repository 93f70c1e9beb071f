// Frame cost of every scene alone (no presenting), and the mean over the
// whole show, read against BM_copy_floor_256000 of the same run. Needs the
// asset pack that the build makes next to the benchmarks.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "bench/scenes/scene_steps.h"
#include "fx/frame_ops.h"
#include "fx/worker_pool.h"
#include "scenes/band_fades.h"
#include "scenes/closing_scenes.h"
#include "scenes/closing_smear.h"
#include "scenes/frame.h"
#include "scenes/plasma_scenes.h"
#include "scenes/raycast_scenes.h"
#include "scenes/scene_state.h"
#include "scenes/schedule.h"
#include "scenes/sparkle_random.h"
#include "scenes/strip_scene.h"
#include "tools/common/show_times.h"

namespace {

bool assets_ready()
{
    static int ready = -1;
    if (ready < 0) {
        ready = chdir(BRONDAVO_BINARY_DIR) == 0 && access("brondavo.dat", R_OK) == 0;
        if (ready) {
            load_asset_pack();
            build_lookup_tables();
            decode_assets();
        }
    }
    return ready == 1;
}

// Frames of one scene in show order, starting over at its end.
void scene_frames(benchmark::State& state, void (*draw)(std::int32_t), std::int32_t from, std::int32_t until)
{
    if (!assets_ready()) {
        state.SkipWithError("brondavo.dat is not built");
        return;
    }
    reset_show_state();
    std::int32_t now = from;
    for (auto _ : state) {
        draw(now);
        benchmark::ClobberMemory();
        now += frame_step;
        if (now >= until) {
            now = from;
            reset_show_state();
        }
    }
}

void BM_scene1_plasma_intro(benchmark::State& s)
{
    scene_frames(s, draw_plasma_intro, scene1_start, scene2_start);
}
void BM_scene2_plasma_reveal(benchmark::State& s)
{
    scene_frames(s, draw_plasma_reveal, scene2_start, scene3_start);
}
void BM_scene3_band_fade_first(benchmark::State& s)
{
    scene_frames(s, draw_band_fade_first, scene3_start, scene4_start);
}
void BM_scene4_band_fade_second(benchmark::State& s)
{
    scene_frames(s, draw_band_fade_second, scene4_start, scene5_start);
}
void BM_scene5_strip(benchmark::State& s)
{
    scene_frames(s, draw_strip_scene, scene5_start, scene6_start);
}
void BM_scene6_tunnel(benchmark::State& s)
{
    scene_frames(s, draw_tunnel_scene, scene6_start, scene7_start);
}
void BM_scene7_planes(benchmark::State& s)
{
    scene_frames(s, draw_planes_scene, scene7_start, scene8_start);
}
void BM_scene8_stripes(benchmark::State& s)
{
    scene_frames(s, draw_stripes_scene, scene8_start, scene9_start);
}
void BM_scene9_closing(benchmark::State& s)
{
    scene_frames(s, draw_closing_scene, scene9_start, show_end);
}

// Scenes 6 and 7 on the caller's thread alone, without the helper threads.
void one_thread(benchmark::State& s, void (*draw)(std::int32_t), std::int32_t from, std::int32_t until)
{
    limit_worker_threads(0);
    scene_frames(s, draw, from, until);
    limit_worker_threads(worker_threads_available());
}
void BM_scene6_tunnel_one_thread(benchmark::State& s)
{
    one_thread(s, draw_tunnel_scene, scene6_start, scene7_start);
}
void BM_scene7_planes_one_thread(benchmark::State& s)
{
    one_thread(s, draw_planes_scene, scene7_start, scene8_start);
}

// One iteration is one frame of the whole show at about seventy frames a
// second; the mean is the show's average frame cost.
void BM_whole_show_frame(benchmark::State& s)
{
    scene_frames(s, render_scenes, first_frame_time, show_end);
}

// The closing scenes' smear: the serial frame operation and the scenes'
// parallel version of it, on a frame of scene 8.
alignas(64) FrameBuffer filter_frame;

void filter_bench(benchmark::State& state, void (*filter)(Pixel*))
{
    if (!assets_ready()) {
        state.SkipWithError("brondavo.dat is not built");
        return;
    }
    reset_show_state();
    for (std::int32_t now = scene8_start; now < 720000; now += frame_step) draw_stripes_scene(now);
    for (auto _ : state) {
        std::memcpy(filter_frame, frame, sizeof frame);
        filter(filter_frame);
        benchmark::ClobberMemory();
    }
}

void BM_smear_rows_serial(benchmark::State& s)
{
    filter_bench(s, [](Pixel* p) { smear_rows(p, picture_pixels, 29); });
}
void BM_smear_frame(benchmark::State& s)
{
    filter_bench(s, [](Pixel* p) { smear_frame(p, 29); });
}

}  // namespace

BENCHMARK(BM_smear_rows_serial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_smear_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene1_plasma_intro)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene2_plasma_reveal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene3_band_fade_first)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene4_band_fade_second)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene5_strip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene6_tunnel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene7_planes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene6_tunnel_one_thread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene7_planes_one_thread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene8_stripes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene9_closing)->Unit(benchmark::kMicrosecond);
// 9632 frames: the show once, from its first frame to its last.
BENCHMARK(BM_whole_show_frame)
    ->Iterations((show_end - first_frame_time + frame_step - 1) / frame_step)
    ->Unit(benchmark::kMicrosecond);
