// The start-up tables of the web build, which has no 80-bit type to compute
// them alike: the native build's bytes, embedded at build time
// (lookup_table_bytes, from brondavo-tables --out by web/embed_tables.cmake),
// copied in at the step where the native build computes them. The web build
// takes this file in place of lookup_tables.cpp; the native library leaves
// it out.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "assets/lookup_tables.h"

extern const std::uint8_t lookup_table_bytes[sizeof(SineTable) + sizeof(AngleTable) + 3 * sizeof(WaveTable)];

alignas(64) SineTable sine_table;
alignas(64) AngleTable angle_table;
alignas(64) WaveTable wave1;
alignas(64) WaveTable wave2;
alignas(64) WaveTable wave3;

void build_lookup_tables()
{
    // Little-endian, as WebAssembly is.
    const std::uint8_t* p = lookup_table_bytes;
    std::memcpy(sine_table, p, sizeof sine_table);
    p += sizeof sine_table;
    std::memcpy(angle_table, p, sizeof angle_table);
    p += sizeof angle_table;
    for (std::uint8_t* wave : {wave1, wave2, wave3}) {
        std::memcpy(wave, p, sizeof(WaveTable));
        p += sizeof(WaveTable);
    }
}
