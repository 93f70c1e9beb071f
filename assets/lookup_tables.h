// Tables computed once at start-up.
#pragma once

#include <cstdint>

// Declares five global tables that hold usable values only after build_lookup_tables has run.
constexpr int sine_table_size = 98304;  // one and a half turns of 65,536
// Columns are x from -480 to 479 and rows y from -300 to 299, so (0, 0) is at 300 * 960 + 480.
constexpr int angle_table_width = 960;
constexpr int angle_table_height = 600;
constexpr int wave_table_size = 256;

using SineTable = std::int32_t[sine_table_size];
using AngleTable = std::uint8_t[angle_table_width * angle_table_height];
using WaveTable = std::uint8_t[wave_table_size];

alignas(64) extern SineTable sine_table;
alignas(64) extern AngleTable angle_table;
alignas(64) extern WaveTable wave1;
alignas(64) extern WaveTable wave2;
alignas(64) extern WaveTable wave3;

void build_lookup_tables();
