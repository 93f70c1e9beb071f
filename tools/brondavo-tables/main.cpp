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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "assets/lookup_tables.h"
#include "fx/planes.h"
#include "fx/ray_grid.h"
#include "fx/tunnel.h"
#include "scenes/scene_values.h"
#include "scenes/schedule.h"

namespace {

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
    if (argc != 3 || (std::strcmp(argv[1], "--out") != 0 && std::strcmp(argv[1], "--values") != 0)) {
        std::fprintf(stderr, "usage: brondavo-tables --out FILE | --values FILE\n");
        return 2;
    }
    build_lookup_tables();
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "brondavo-tables: cannot write %s\n", argv[2]);
        return 1;
    }
    const bool ok = std::strcmp(argv[1], "--out") == 0 ? write_tables(f) : write_values(f);
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "brondavo-tables: writing %s failed\n", argv[2]);
        return 1;
    }
    return 0;
}
