/*
 * Recomputes the show's values and counts where they differ from a recorded set.
 * compare_show_values walks each T and then each cycle, fills one group with time_values or
 * cycle_values, and checks it against the integers show_value_at decodes at the matching index.
 * ray_grid is shared: cycle_values overwrites it twice, and grid_digest reads whatever was cast
 * last.
 */
#include "tools/common/show_values.h"

#include <initializer_list>

#include "assets/lookup_tables.h"
#include "fx/planes.h"
#include "fx/ray_grid.h"
#include "fx/tunnel.h"
#include "scenes/raycast_scenes.h"

void time_values(std::int32_t now, std::int32_t values[time_value_count])
{
    const PlasmaWindow w = plasma_window(now);
    const std::int32_t v[time_value_count] = {w.wy, w.wx, logo_weight(now), smear_weight(now, 8),
                                              smear_weight(now, 4)};
    for (int k = 0; k < time_value_count; ++k) values[k] = v[k];
}

void cycle_values(int cycle, std::int32_t values[cycle_value_count])
{
    const int amplitude = tunnel_amplitude(cycle), focal = planes_focal_distance(cycle);
    cast_tunnel_points(tunnel_yaw, cycle, tunnel_focal_distance, sine_table, tunnel_period(cycle), amplitude,
                       raycast_texture_offset(cycle));
    // Taken before the planes are cast, since that cast overwrites the tunnel's points in
    // ray_grid.
    const std::int32_t tunnel = grid_digest();
    cast_planes_points(planes_roll, cycle, focal, sine_table, raycast_texture_offset(cycle));
    const std::int32_t planes = grid_digest();
    const std::int32_t v[cycle_value_count] = {amplitude, focal, tunnel, planes};
    for (int k = 0; k < cycle_value_count; ++k) values[k] = v[k];
}

std::int32_t show_value_at(const std::uint8_t* bytes, std::size_t i)
{
    const std::uint8_t* b = bytes + 4 * i;
    // The top byte is widened unsigned because a byte of 0x80 or more shifted by 24 does not fit
    // an int; FF FF FF FF gives -1.
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                     (static_cast<std::uint32_t>(b[3]) << 24));
}

ShowValueDifferences compare_show_values(const std::uint8_t* other)
{
    ShowValueDifferences d;
    for (std::int32_t t = 0; t < show_end; ++t) {
        std::int32_t mine[time_value_count];
        time_values(t, mine);
        for (int k = 0; k < time_value_count; ++k)
            if (mine[k] != show_value_at(other, time_values_index(t) + k)) {
                ++d.time_values;
                if (d.first_time < 0) d.first_time = t;
            }
    }
    for (int cycle = 0; cycle < raycast_cycle_count; ++cycle) {
        std::int32_t mine[cycle_value_count];
        cycle_values(cycle, mine);
        for (int k = 0; k < cycle_value_count; ++k)
            if (mine[k] != show_value_at(other, cycle_values_index(cycle) + k)) {
                // Values 0 and 1 are the amplitude and focal distance, 2 and 3 the digests;
                // first_cycle covers both kinds.
                ++(k < 2 ? d.cycle_values : d.grids);
                if (d.first_cycle < 0) d.first_cycle = cycle;
            }
    }
    return d;
}

std::int32_t grid_digest()
{
    // Unsigned, so that the multiplications wrap at 32 bits. Taking each field's bytes by shifts
    // keeps the digest free of the machine's byte order and of struct padding.
    std::uint32_t h = 2166136261u;
    for (const GridPoint& p : ray_grid)
        for (const std::int32_t v : {p.u, p.v, p.depth})
            for (int k = 0; k < 4; ++k)
                h = (h ^ ((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFFu)) * 16777619u;
    return static_cast<std::int32_t>(h);
}
