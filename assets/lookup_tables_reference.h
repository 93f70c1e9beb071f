// The tables computed the straightforward way, one libm call per element
// in extended precision. build_lookup_tables must give exactly these bytes
// (and calls them itself near a truncation boundary); tests and the
// start-up benchmark compare against them.
#pragma once

#include <cstdint>

// The element of AngleTable for the point (x, y), the direct formula.
std::uint8_t angle_entry_reference(int x, int y);
std::int32_t sine_entry_reference(int i);

void build_sine_table_reference(std::int32_t* table);   // 98,304 entries
void build_angle_table_reference(std::uint8_t* table);  // 576,000 entries
void build_wave_tables_reference(std::uint8_t* w1, std::uint8_t* w2, std::uint8_t* w3);
