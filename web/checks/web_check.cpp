// The web build's exactness, under Node.js: every table byte, every
// per-frame value over every time of the show, and the ray-cast grids of
// every cycle, against the native build's (brondavo-tables).
//   node brondavo-web-check.js TABLES.bin VALUES.bin
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "assets/lookup_tables.h"
#include "fx/planes.h"
#include "fx/ray_grid.h"
#include "fx/tunnel.h"
#include "scenes/scene_values.h"
#include "scenes/schedule.h"

namespace {

// The yaw, focal distance and roll stay fixed while the cycle runs through its whole range; the
// native digests match only if they were cast with the same values.
constexpr int tunnel_yaw = 63000;
constexpr int tunnel_focal_distance = 300;
constexpr int planes_roll = 4000;

// A file that cannot be opened gives an empty vector, which main's size check then rejects.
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

// The index counts little-endian 32-bit ints, so i = 2 reads bytes 8 to 11. The top byte is
// widened unsigned because shifting 80h or more by 24 would overflow an int; FF FF FF FF comes
// back as -1.
std::int32_t int_at(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return static_cast<std::int32_t>(b[4 * i] | (b[4 * i + 1] << 8) | (b[4 * i + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[4 * i + 3]) << 24));
}

// FNV-1a over u, v and depth of every point, low byte first, so the result depends on the order of
// the points but not on the machine's byte order. It hashes whatever the shared ray_grid holds, so
// it must follow the cast it is meant for.
std::int32_t grid_digest()
{
    std::uint32_t h = 2166136261u;
    for (const GridPoint& p : ray_grid)
        for (const std::int32_t v : {p.u, p.v, p.depth})
            for (int k = 0; k < 4; ++k)
                h = (h ^ ((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFFu)) * 16777619u;
    return static_cast<std::int32_t>(h);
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
    // Five ints for each time from 0 to show_end - 1, then four for each of the 65536 cycles.
    constexpr std::size_t value_ints = std::size_t{5} * show_end + 4 * 65536;
    // Exact sizes here are what keep the later indexing of both vectors in bounds.
    if (tables.size() != table_bytes || values.size() != 4 * value_ints) {
        std::printf("native dumps missing or of the wrong size\n");
        return 2;
    }

    // Has to come before the copies below and the casts, which read sine_table.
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

    long value_differences = 0;
    for (std::int32_t t = 0; t < show_end; ++t) {
        const PlasmaWindow w = plasma_window(t);
        const std::int32_t mine[5] = {w.wy, w.wx, logo_weight(t), smear_weight(t, 8), smear_weight(t, 4)};
        for (int k = 0; k < 5; ++k)
            if (mine[k] != int_at(values, 5 * static_cast<std::size_t>(t) + k)) {
                // Every difference is counted but only the first five are printed.
                if (value_differences++ < 5)
                    std::printf("  T %d value %d: %d, native %d\n", t, k, mine[k],
                                int_at(values, 5 * static_cast<std::size_t>(t) + k));
            }
    }
    std::printf("per-frame values: %d times x 5, %ld differ\n", show_end, value_differences);

    long grid_differences = 0, cycle_value_differences = 0;
    // Cycle c has its amplitude, focal distance, tunnel digest and planes digest at base + 4c to
    // base + 4c + 3.
    const std::size_t base = std::size_t{5} * show_end;
    for (int cycle = 0; cycle < 65536; ++cycle) {
        const int amplitude = tunnel_amplitude(cycle), focal = planes_focal_distance(cycle);
        cast_tunnel_points(tunnel_yaw, cycle, tunnel_focal_distance, sine_table, tunnel_period(cycle),
                           amplitude, raycast_texture_offset(cycle));
        // Taken before the planes are cast, since both digests read the same ray_grid.
        const std::int32_t tunnel = grid_digest();
        cast_planes_points(planes_roll, cycle, focal, sine_table, raycast_texture_offset(cycle));
        const std::int32_t planes = grid_digest();
        const std::size_t at = base + 4 * static_cast<std::size_t>(cycle);
        cycle_value_differences += (amplitude != int_at(values, at)) + (focal != int_at(values, at + 1));
        // Each cycle can add up to 2, so the count can reach 131072.
        grid_differences += (tunnel != int_at(values, at + 2)) + (planes != int_at(values, at + 3));
    }
    std::printf("ray-cast cycles: 65536, %ld amplitudes or focal distances differ, %ld grids differ\n",
                cycle_value_differences, grid_differences);
    const bool same = table_differences == 0 && value_differences == 0 && cycle_value_differences == 0 &&
                      grid_differences == 0;
    std::printf(same ? "web build exact\n" : "web build DIFFERS\n");
    return same ? 0 : 1;
}
