// brondavo-tables: the start-up tables as this build computes them, for a
// build that cannot compute them the same way (the web build has no 80-bit
// type), and every per-frame value of the show, to check such a build by.
//   brondavo-tables --out FILE     SineTable (little-endian int32), AngleTable,
//                                  wave1, wave2, wave3, in that order
//   brondavo-tables --values FILE  for every time of the show: the plasma
//                                  window, logo and smear weights; for every
//                                  ray-cast cycle: the tunnel's amplitude, the
//                                  planes' focal distance and a digest of each
//                                  caster's grid; all little-endian int32
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "assets/lookup_tables.h"
#include "fx/planes.h"
#include "fx/ray_grid.h"
#include "fx/tunnel.h"
#include "scenes/scene_values.h"
#include "scenes/schedule.h"
#include "tools/common/cleanup.h"
#include "tools/common/options.h"
#include "tools/common/output_file.h"

namespace {

constexpr const char* usage_text =
    "usage: brondavo-tables (--out FILE | --values FILE)\n"
    "Writes what this build computes, for a build that cannot compute it alike.\n"
    "  --out FILE     the start-up tables: SineTable (little-endian int32),\n"
    "                 AngleTable, wave1, wave2, wave3\n"
    "  --values FILE  every per-frame value of the show and, for every ray-cast\n"
    "                 cycle, the casters' amplitude, focal distance and grid\n"
    "                 digests (int32)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Files are replaced only when complete; links are written through;\n"
    "FIFOs and - (standard output) are streamed to.\n";

constexpr ToolUsage usage{"brondavo-tables", usage_text};

// The casters' constants, as scenes/raycast_scenes.cpp hands them over.
constexpr int tunnel_yaw = 63000;
constexpr int tunnel_focal_distance = 300;
constexpr int planes_roll = 4000;

bool write_all(std::FILE* f, const void* bytes, std::size_t count)
{
    return std::fwrite(bytes, 1, count, f) == count;
}

bool write_int(std::FILE* f, std::int32_t v)
{
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return write_all(f, b, 4);
}

// FNV-1a over the grid's fields.
std::int32_t grid_digest()
{
    std::uint32_t h = 2166136261u;
    for (const GridPoint& p : ray_grid)
        for (const std::int32_t v : {p.u, p.v, p.depth})
            for (int k = 0; k < 4; ++k)
                h = (h ^ ((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFFu)) * 16777619u;
    return static_cast<std::int32_t>(h);
}

bool write_tables(std::FILE* f)
{
    bool ok = true;
    for (const std::int32_t v : sine_table) ok = ok && write_int(f, v);
    return ok && write_all(f, angle_table, sizeof angle_table) && write_all(f, wave1, sizeof wave1) &&
           write_all(f, wave2, sizeof wave2) && write_all(f, wave3, sizeof wave3);
}

bool write_values(std::FILE* f)
{
    bool ok = true;
    for (std::int32_t t = 0; t < show_end && ok; ++t) {
        const PlasmaWindow w = plasma_window(t);
        ok = write_int(f, w.wy) && write_int(f, w.wx) && write_int(f, logo_weight(t)) &&
             write_int(f, smear_weight(t, 8)) && write_int(f, smear_weight(t, 4));
    }
    for (int cycle = 0; cycle < 65536 && ok; ++cycle) {
        const int amplitude = tunnel_amplitude(cycle), focal = planes_focal_distance(cycle);
        cast_tunnel_points(tunnel_yaw, cycle, tunnel_focal_distance, sine_table, tunnel_period(cycle),
                           amplitude, raycast_texture_offset(cycle));
        const std::int32_t tunnel = grid_digest();
        cast_planes_points(planes_roll, cycle, focal, sine_table, raycast_texture_offset(cycle));
        const std::int32_t planes = grid_digest();
        ok = write_int(f, amplitude) && write_int(f, focal) && write_int(f, tunnel) && write_int(f, planes);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    enum { out_option, values_option };
    const option options[] = {{"out", required_argument, nullptr, out_option},
                              {"values", required_argument, nullptr, values_option},
                              {nullptr, 0, nullptr, 0}};
    const char* path = nullptr;
    bool values = false;
    for (int code; (code = next_option(usage, argc, argv, options)) != -1;) {
        if (path != nullptr) usage_error(usage, "give one of --out and --values");
        path = optarg;
        values = code == values_option;
    }
    if (path == nullptr) usage_error(usage, "--out FILE or --values FILE is required");
    cleanup_on_signals(true);

    std::string error;
    Output out;
    if (!open_output(&out, path, true, &error)) fail_cleanly(usage.tool, error);
    build_lookup_tables();
    if (!(values ? write_values(out.file) : write_tables(out.file)))
        fail_cleanly(usage.tool, "cannot write " + out.name + ": " + std::strerror(errno));
    if (!finish_output(&out, &error)) fail_cleanly(usage.tool, error);
    return 0;
}
