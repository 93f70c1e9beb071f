// The program's start-up before its first frame, timed pass by pass:
// unpacking the pack, building the tables, decoding the images. Decoding
// reuses part of the unpacked pack, so each pass unpacks anew.
#pragma once

#include <benchmark/benchmark.h>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"

inline void time_startup_stages(benchmark::State& state)
{
    for (auto _ : state) {
        load_asset_pack();
        build_lookup_tables();
        decode_assets();
        benchmark::ClobberMemory();
    }
}
