// The four blurs over their real image sizes, beside the byte-by-byte form
// and the 256,000-byte copy floor.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fx/blur.h"
#include "fx/blur_reference.h"

namespace {

// Times each blur in place on one shared buffer of pseudo-random bytes, sized for the largest
// image, a 256x256 texture of 4-byte pixels. The buffer is refilled before each loop but not
// inside it, so an iteration blurs the output of the one before.
alignas(64) std::uint8_t image[262144];

void fill_image()
{
    std::uint32_t x = 12345;
    for (auto& b : image) {
        x = x * 1103515245u + 12345u;
        // The top byte is kept because the low bits of this kind of generator repeat after short
        // periods.
        b = static_cast<std::uint8_t>(x >> 24);
    }
}

template <void (*blur)(std::uint8_t*, int)>
void BM_blur(benchmark::State& state)
{
    fill_image();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        blur(image, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}

void BM_blur_reference(benchmark::State& state)
{
    fill_image();
    const int n = static_cast<int>(state.range(0)), stride = static_cast<int>(state.range(1));
    for (auto _ : state) {
        blur_reference(image, n, stride, state.range(2) != 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}

}  // namespace

BENCHMARK(BM_blur<blur_320>)->Arg(256000);
// Bytes, then row stride in bytes, then the flag: 320 * 200 * 4 = 256,000 and 320 * 4 = 1,280.
BENCHMARK(BM_blur_reference)->Args({256000, 1280, 0});
BENCHMARK(BM_blur<blur_256>)->Arg(262144);
BENCHMARK(BM_blur_reference)->Args({262144, 1024, 0});
BENCHMARK(BM_blur<blur_20>)->Arg(26400);
BENCHMARK(BM_blur_reference)->Args({26400, 80, 0});
BENCHMARK(BM_blur<blur_46>)->Arg(8096);
// 46 * 44 * 4 = 8,096 bytes with a stride of 46 * 4 = 184; only this width passes the flag as
// true.
BENCHMARK(BM_blur_reference)->Args({8096, 184, 1});
