// The display thread's work for each new frame of the show in a 1280x960
// window, on a machine without a GPU driver (Mesa's llvmpipe under Xvfb):
// the processor time of the window's threads (the display thread and the
// renderer's own), per frame, with a new 320x200 frame every refresh as the
// show hands over. At 60 refreshes a second the target, at most 0.3 of a
// core, is 5 ms a frame; "cores" (the program's own output) is that time
// over the wall time. Two ways in one run:
//   _gl_prescale         the GL renderer on llvmpipe, both passes its own
//                        (as every machine drew before; now a GPU only);
//   _processor_prescale  the display thread's prescale and SDL's software
//                        renderer's smooth pass, chosen where GL is llvmpipe.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "platform/native/display_window.h"
#include "platform/native/frame_exchange.h"
#include "tests/core/support/session.h"
// The end-to-end tests' driver, for its Xvfb: one file a benchmark, so built in here.
#include "tests/core/support/session.cpp"

namespace {

constexpr int frame_width = 320;
constexpr int frame_height = 200;
constexpr int frame_bytes = frame_width * frame_height * 4;
constexpr char screen[] = "1600x1200x24";  // the default window: the largest multiple of 320x240 in 90% of it

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Processor time of every thread of this process but the calling one.
double others_cpu_seconds()
{
    rusage all{}, mine{};
    getrusage(RUSAGE_SELF, &all);
    getrusage(RUSAGE_THREAD, &mine);
    return seconds(all.ru_utime) + seconds(all.ru_stime) - seconds(mine.ru_utime) - seconds(mine.ru_stime);
}

// Two pictures of noise, handed over in turn, so every frame differs.
std::uint8_t pictures[2][frame_bytes];

void hand_over(int which)
{
    FrameSlot* slot = frame_to_fill();
    slot->layout = ScreenLayout{0x120, frame_width, frame_height, 32, frame_width * 4};
    slot->cursor = -1;
    std::memcpy(slot->pixels, pictures[which], frame_bytes);
    publish_frame();
}

bool wait_until_wanted()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!frame_wanted())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void display_frames(benchmark::State& state, const char* renderer)
{
    XServer x;
    if (!start_x_server(&x, screen)) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    setenv("DISPLAY", x.display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (*renderer != 0)
        setenv("SDL_RENDER_DRIVER", renderer, 1);
    else
        unsetenv("SDL_RENDER_DRIVER");
    std::mt19937 random(7);
    for (auto& picture : pictures)
        for (std::uint8_t& byte : picture) byte = static_cast<std::uint8_t>(random());
    if (!window_start(false)) {
        state.SkipWithError("no window");
        stop_x_server(&x);
        return;
    }
    window_set_visible(true);
    // Settled: the window mapped, its textures made.
    for (int k = 0; k < 30; ++k) {
        wait_until_wanted();
        hand_over(k & 1);
    }
    double total_cpu = 0;
    const auto start = std::chrono::steady_clock::now();
    int k = 0;
    for (auto _ : state) {
        const double before = others_cpu_seconds();
        if (!wait_until_wanted()) {
            state.SkipWithError("the display stopped taking frames");
            break;
        }
        hand_over(++k & 1);
        const double spent = others_cpu_seconds() - before;
        total_cpu += spent;
        state.SetIterationTime(spent);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cores"] = wall > 0 ? total_cpu / wall : 0;
    window_stop();
    stop_x_server(&x);
}

void BM_display_frame_1280x960_gl_prescale(benchmark::State& state)
{
    display_frames(state, "opengl");
}

void BM_display_frame_1280x960_processor_prescale(benchmark::State& state)
{
    display_frames(state, "");
}

BENCHMARK(BM_display_frame_1280x960_gl_prescale)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_display_frame_1280x960_processor_prescale)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
