// The read-back of one presented 32-bit screen as R,G,B bytes: the
// reference loop against the constant-stride and shuffle paths, each chosen
// by the instruction-set limit, and the path this CPU takes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fx/instruction_sets.h"
#include "tools/common/screen_rgb.h"
#include "tools/common/screen_rgb_reference.h"

namespace {

alignas(64) std::uint8_t screen[320 * 200 * 4];
alignas(64) std::uint8_t rgb[320 * 200 * 3];

void convert_frames(benchmark::State& state, void (*convert)(const std::uint8_t*, int, std::uint8_t*))
{
    for (std::size_t i = 0; i < sizeof screen; ++i) screen[i] = static_cast<std::uint8_t>(i * 13u);
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        convert(screen, depth, rgb);
        benchmark::DoNotOptimize(rgb);
        benchmark::ClobberMemory();
    }
}

// The dispatched path with may_use capped at `limit`.
void convert_frames_up_to(benchmark::State& state, InstructionSet limit)
{
    if (limit > cpu_instruction_set()) {
        state.SkipWithError("this CPU does not run the path");
        return;
    }
    limit_instruction_set(limit);
    convert_frames(state, screen_to_rgb);
    limit_instruction_set(cpu_instruction_set());
}

void BM_screen_to_rgb_reference(benchmark::State& state)
{
    convert_frames(state, screen_to_rgb_reference);
}
void BM_screen_to_rgb_sse2(benchmark::State& state)
{
    convert_frames_up_to(state, InstructionSet::sse2);
}
void BM_screen_to_rgb_avx(benchmark::State& state)
{
    convert_frames_up_to(state, InstructionSet::avx);
}
void BM_screen_to_rgb(benchmark::State& state)
{
    convert_frames(state, screen_to_rgb);
}

}  // namespace

BENCHMARK(BM_screen_to_rgb_reference)->Arg(32)->Arg(24);
BENCHMARK(BM_screen_to_rgb_sse2)->Arg(32)->Arg(24);
BENCHMARK(BM_screen_to_rgb_avx)->Arg(32)->Arg(24);
BENCHMARK(BM_screen_to_rgb)->Arg(32)->Arg(24);
