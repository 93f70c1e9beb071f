// The web build's exactness, under Node.js: every table byte, every
// per-frame value over every time of the show, and the ray-cast grids of
// every cycle, against the native build's (brondavo-tables).
//   node brondavo-web-check.js TABLES.bin VALUES.bin
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assets/lookup_tables.h"
#include "scenes/schedule.h"
#include "tools/common/show_values.h"

namespace {

std::vector<std::uint8_t> read_file(const char* path)
{
    std::vector<std::uint8_t> bytes;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return bytes;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::printf("usage: brondavo-web-check TABLES.bin VALUES.bin\n");
        return 2;
    }
    const std::vector<std::uint8_t> tables = read_file(argv[1]);
    const std::vector<std::uint8_t> values = read_file(argv[2]);
    constexpr std::size_t table_bytes = sizeof sine_table + sizeof angle_table + 3 * sizeof(WaveTable);
    if (tables.size() != table_bytes || values.size() != show_value_bytes) {
        std::printf("native dumps missing or of the wrong size\n");
        return 2;
    }

    build_lookup_tables();
    std::uint8_t built[table_bytes];
    std::memcpy(built, sine_table, sizeof sine_table);
    std::memcpy(built + sizeof sine_table, angle_table, sizeof angle_table);
    std::memcpy(built + sizeof sine_table + sizeof angle_table, wave1, sizeof wave1);
    std::memcpy(built + sizeof sine_table + sizeof angle_table + sizeof wave1, wave2, sizeof wave2);
    std::memcpy(built + sizeof sine_table + sizeof angle_table + 2 * sizeof wave1, wave3, sizeof wave3);
    long table_differences = 0;
    for (std::size_t i = 0; i < table_bytes; ++i) table_differences += built[i] != tables[i];
    std::printf("tables: %zu bytes, %ld differ\n", table_bytes, table_differences);

    const ShowValueDifferences d = compare_show_values(values.data());
    std::printf("per-frame values: %d times x %d, %ld differ", show_end, time_value_count, d.time_values);
    if (d.time_values != 0) std::printf(" (the first at T %d)", d.first_time);
    std::printf("\n");
    std::printf("ray-cast cycles: %d, %ld amplitudes or focal distances differ, %ld grids differ",
                raycast_cycle_count, d.cycle_values, d.grids);
    if (d.cycle_values + d.grids != 0) std::printf(" (the first in cycle %d)", d.first_cycle);
    std::printf("\n");
    const bool same = table_differences == 0 && d.time_values == 0 && d.cycle_values == 0 && d.grids == 0;
    std::printf(same ? "web build exact\n" : "web build DIFFERS\n");
    return same ? 0 : 1;
}
