// The interference plasma of scenes 1, 2, 8 and 9: an AngleTable byte per
// pixel, turned into a plasma value by three wave tables at given phases.
#pragma once

#include <cstdint>

using PlasmaLevels = std::uint8_t[256];

// levels[v] = (wave1[(v + phase1) mod 256] + wave2[(v + phase2) mod 256]
//              + wave3[(v + phase3) mod 256]) mod 256: the plasma value of
// every angle byte v for this frame's phases, so that each pixel costs one
// lookup instead of three.
void plasma_levels(PlasmaLevels& levels, int phase1, int phase2, int phase3);

// The AngleTable byte that pixel (0, 0) reads for a window shifted by (wx, wy)
// from the table's centre; pixel (x, y) reads it + y * angle_table_width + x.
const std::uint8_t* plasma_window_origin(int wy, int wx);

// The plasma values of one 320-pixel row whose angle bytes start at angles.
void plasma_row(std::uint8_t* values, const std::uint8_t* angles, const PlasmaLevels& levels);
