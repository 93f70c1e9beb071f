// The read-back of one presented 32-bit screen as R,G,B bytes: the
// reference loop against the constant-stride and shuffle paths.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tools/common/screen_rgb.h"
#include "tools/common/screen_rgb_reference.h"

namespace {

alignas(64) std::uint8_t screen[320 * 200 * 4];
alignas(64) std::uint8_t rgb[320 * 200 * 3];

template <void (*convert)(const std::uint8_t*, int, std::uint8_t*)>
void BM_screen_to_rgb(benchmark::State& state)
{
    for (std::size_t i = 0; i < sizeof screen; ++i) screen[i] = static_cast<std::uint8_t>(i * 13u);
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        convert(screen, depth, rgb);
        benchmark::DoNotOptimize(rgb);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_screen_to_rgb<screen_to_rgb_reference>)->Arg(32)->Arg(24);
BENCHMARK(BM_screen_to_rgb<screen_to_rgb_scalar>)->Arg(32)->Arg(24);
BENCHMARK(BM_screen_to_rgb<screen_to_rgb_ssse3>)->Arg(32)->Arg(24);
BENCHMARK(BM_screen_to_rgb<screen_to_rgb>)->Arg(32)->Arg(24);
