// Start-up: unpacking the pack, building the tables and decoding the images,
// beside the straightforward computation of the same bytes. Runs on the
// build's own brondavo.dat.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/images_reference.h"
#include "assets/lookup_tables.h"
#include "assets/lookup_tables_reference.h"
#include "bench/startup_stages.h"

namespace {

// Times start-up as a whole, its stages singly, and a reference run that uses the direct table
// formulas and the byte-by-byte blurs. The benchmarks that need the pack first call
// enter_pack_directory, which changes the working directory of the whole process and marks the run
// as skipped when brondavo.dat is absent; they then return before their loop. Building the tables
// needs no file, so that benchmark runs without the check.
bool enter_pack_directory(benchmark::State& state)
{
    if (chdir(BRONDAVO_BINARY_DIR) != 0 || !std::filesystem::exists("brondavo.dat")) {
        state.SkipWithError("no brondavo.dat in the build directory: build the asset_pack target");
        return false;
    }
    return true;
}

// The reference tables have arrays of their own, so that run leaves sine_table, angle_table and
// the wave tables alone; the decoded images are shared with decode_assets.
alignas(64) std::int32_t reference_sine[sine_table_size];
alignas(64) std::uint8_t reference_angle[angle_table_width * angle_table_height];
alignas(64) std::uint8_t reference_waves[3][wave_table_size];

void BM_startup(benchmark::State& state)
{
    if (!enter_pack_directory(state)) return;
    time_startup_stages(state);
}

void BM_startup_reference(benchmark::State& state)
{
    if (!enter_pack_directory(state)) return;
    for (auto _ : state) {
        load_asset_pack();
        build_sine_table_reference(reference_sine);
        build_angle_table_reference(reference_angle);
        build_wave_tables_reference(reference_waves[0], reference_waves[1], reference_waves[2]);
        decode_assets_reference();
        // Makes the compiler treat all memory as read here, so it cannot drop stores whose results
        // nothing uses.
        benchmark::ClobberMemory();
    }
}

void BM_load_asset_pack(benchmark::State& state)
{
    if (!enter_pack_directory(state)) return;
    for (auto _ : state) {
        load_asset_pack();
        benchmark::ClobberMemory();
    }
}

void BM_build_lookup_tables(benchmark::State& state)
{
    for (auto _ : state) {
        build_lookup_tables();
        benchmark::ClobberMemory();
    }
}

void BM_decode_assets(benchmark::State& state)
{
    if (!enter_pack_directory(state)) return;
    // One load outside the timing serves every iteration, because the decode plan only reads
    // pack_area and merely points saved_frame into it.
    load_asset_pack();
    for (auto _ : state) {
        decode_assets();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_startup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_startup_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_asset_pack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_build_lookup_tables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_assets)->Unit(benchmark::kMillisecond);
