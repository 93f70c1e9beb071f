// The floor every benchmark is read against: a plain copy of 256,000 bytes,
// the size of one presented picture, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

alignas(64) std::uint8_t floor_source[256000];
alignas(64) std::uint8_t floor_destination[256000];

void BM_copy_floor_256000(benchmark::State& state)
{
    for (std::size_t i = 0; i < sizeof floor_source; ++i) floor_source[i] = static_cast<std::uint8_t>(i * 7u);
    for (auto _ : state) {
        std::memcpy(floor_destination, floor_source, sizeof floor_source);
        benchmark::DoNotOptimize(floor_destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 256000);
}

}  // namespace

BENCHMARK(BM_copy_floor_256000);
