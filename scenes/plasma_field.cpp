#include "scenes/plasma_field.h"

#include "assets/lookup_tables.h"

void plasma_levels(PlasmaLevels& levels, int phase1, int phase2, int phase3)
{
    for (int v = 0; v < 256; ++v)
        levels[v] = static_cast<std::uint8_t>(wave1[(v + phase1) & 0xFF] + wave2[(v + phase2) & 0xFF] +
                                              wave3[(v + phase3) & 0xFF]);
}

const std::uint8_t* plasma_window_origin(int wy, int wx)
{
    return angle_table + (200 + wy) * angle_table_width + 320 + wx;
}

void plasma_row(std::uint8_t* values, const std::uint8_t* angles, const PlasmaLevels& levels)
{
    for (int x = 0; x < 320; x += 4) {
        values[x] = levels[angles[x]];
        values[x + 1] = levels[angles[x + 1]];
        values[x + 2] = levels[angles[x + 2]];
        values[x + 3] = levels[angles[x + 3]];
    }
}
