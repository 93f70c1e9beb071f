// present_frame at both depths into the headless card's video memory, with
// the byte walk of the 24-bit path as written, for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fx/image.h"
#include "platform/dos_extender.h"
#include "platform/headless.h"
#include "video/present.h"

namespace {

alignas(64) FrameBuffer bench_frame;

// Each benchmark calls this before its timed loop, because the byte walk below writes into
// bench_frame. The product wraps modulo 2^32 in unsigned arithmetic.
void prepare()
{
    platform_select_headless();
    set_video_mode(0x120);
    for (int i = 0; i < frame_storage_pixels; ++i) bench_frame[i] = static_cast<Pixel>(i * 2654435761u);
}

void BM_present_frame_32(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        present_frame(bench_frame, 32);
        benchmark::ClobberMemory();
    }
    // 256000 is 320 * 200 pixels of 4 source bytes; the 24-bit runs count the same, so rates
    // compare frame for frame.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 256000);
}

void BM_present_frame_24(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        present_frame(bench_frame, 24);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 256000);
}

// The walk one byte at a time through the same three windows.
int walk_bank(const std::uint8_t* src, int window_position, int s, int count)
{
    // Selects the window before any byte goes out through 0xA0000.
    set_bank(window_position);
    std::uint8_t* out = far_pointer(conventional_selector, 0xA0000);
    for (int k = 0; k < count; ++k) {
        out[k] = src[s];
        // Skips every fourth source byte: s runs 4, 5, 6, then 8.
        s += (s & 3) == 2 ? 2 : 1;
    }
    // A window can end inside a pixel: 65536 is 3 * 21845 + 1, so the first call returns 87385 and
    // the next resumes at that pixel's second byte.
    return s;
}

void BM_present_frame_24_byte_walk(benchmark::State& state)
{
    prepare();
    const auto* src = reinterpret_cast<const std::uint8_t*>(bench_frame);
    for (auto _ : state) {
        // The walk starts at pixel 1, so cleared pixel 320 lands at the right end of row 0.
        for (int y = 0; y < 200; ++y) bench_frame[y * 320] = 0;
        const int s1 = walk_bank(src, 0, 4, 65536);
        const int s2 = walk_bank(src, 1, s1, 65536);
        // 65536 + 65536 + 60928 = 192000 bytes, 64000 pixels of 3.
        walk_bank(src, 2, s2, 60928);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 256000);
}

}  // namespace

BENCHMARK(BM_present_frame_32);
BENCHMARK(BM_present_frame_24);
BENCHMARK(BM_present_frame_24_byte_walk);
