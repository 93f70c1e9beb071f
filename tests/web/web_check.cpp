// The web build's exactness, under Node.js: every table byte, every
// per-frame value over every time of the show, and the ray-cast grids of
// every cycle, against the native build's (brondavo-tables); and the
// drawing of the grids, whose cells have a path of their own here, against
// the reference drawing.
//   node brondavo-web-check.js TABLES.bin VALUES.bin
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assets/lookup_tables.h"
#include "fx/grid_cell.h"
#include "fx/grid_cell_reference.h"
#include "fx/planes.h"
#include "fx/ray_grid.h"
#include "fx/ray_grid_reference.h"
#include "fx/tunnel.h"
#include "scenes/raycast_scenes.h"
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

// A fixed pseudo-random sequence (a 32-bit LCG's upper bits).
std::uint32_t noise_state = 12345;
std::uint32_t noise()
{
    noise_state = noise_state * 1664525u + 1013904223u;
    return noise_state >> 8 | noise_state << 24;
}

alignas(16) Pixel noise_texture[texture_pixels];
alignas(16) Pixel drawn[frame_storage_pixels], expected[frame_storage_pixels];

// Both buffers the same noise, so that every byte the drawing keeps shows.
void fill_frames()
{
    for (int i = 0; i < frame_storage_pixels; ++i) drawn[i] = expected[i] = noise();
}

bool frames_differ()
{
    return std::memcmp(drawn, expected, sizeof drawn) != 0;
}

// The grid the caster has just left in ray_grid, drawn both ways.
bool grid_drawings_differ()
{
    GridPoint grid[grid_points];
    std::memcpy(grid, ray_grid, sizeof grid);
    fill_frames();
    draw_ray_grid(drawn, noise_texture);
    draw_ray_grid_reference(grid, expected, noise_texture);
    return frames_differ();
}

// Every cycle_stride-th cycle's tunnel and planes grids.
constexpr int cycle_stride = 64;

struct DrawingDifferences {
    long grids = 0, cells = 0;
};

// Cells of any corners the casters could give, u and v over the whole
// 32-bit range or near 0, depths over 0..32767 and some missing.
GridPoint random_corner()
{
    const std::uint32_t shape = noise();
    const auto coordinate = [shape](int bit) {
        const std::int32_t value = static_cast<std::int32_t>(noise());
        return (shape >> bit & 1) != 0 ? value : value >> 20;
    };
    const std::int32_t depth = (shape & 0xF0) == 0 ? -1 : static_cast<std::int32_t>(noise() & 0x7FFF);
    return {coordinate(0), coordinate(1), depth};
}

DrawingDifferences compare_drawings()
{
    for (Pixel& t : noise_texture) t = noise();
    DrawingDifferences d;
    for (int cycle = 0; cycle < raycast_cycle_count; cycle += cycle_stride) {
        cast_tunnel_points(tunnel_yaw, cycle, tunnel_focal_distance, sine_table, tunnel_period(cycle),
                           tunnel_amplitude(cycle), raycast_texture_offset(cycle));
        d.grids += grid_drawings_differ();
        cast_planes_points(planes_roll, cycle, planes_focal_distance(cycle), sine_table,
                           raycast_texture_offset(cycle));
        d.grids += grid_drawings_differ();
    }
    constexpr int random_cells = 30000;
    fill_frames();
    for (int k = 0; k < random_cells; ++k) {
        const GridPoint tl = random_corner(), tr = random_corner(), br = random_corner(),
                        bl = random_corner();
        const int x0 = 10 * static_cast<int>(noise() % 31), y0 = 10 * static_cast<int>(noise() % 20);
        draw_grid_cell(x0, y0, x0 + 10, y0 + 10, tl, tr, br, bl, drawn, noise_texture);
        draw_grid_cell_reference(x0, y0, x0 + 10, y0 + 10, tl, tr, br, bl, expected, noise_texture);
        if (frames_differ()) {
            ++d.cells;
            std::memcpy(drawn, expected, sizeof drawn);
        }
    }
    return d;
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
    const DrawingDifferences drawing = compare_drawings();
    std::printf("grid drawings: %d cycles x 2, %ld differ; random cells: %ld differ\n",
                raycast_cycle_count / cycle_stride, drawing.grids, drawing.cells);
    const bool same = table_differences == 0 && d.time_values == 0 && d.cycle_values == 0 && d.grids == 0 &&
                      drawing.grids == 0 && drawing.cells == 0;
    std::printf(same ? "web build exact\n" : "web build DIFFERS\n");
    return same ? 0 : 1;
}
