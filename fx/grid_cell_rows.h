// What the 10 x 10 cell's 16-bit paths share (fx/grid_cell_pairs.cpp in
// SSE2, fx/grid_cell_wide.cpp in AVX2 and AVX-512). They work in 16-bit
// lanes: only the low 16 bits of an integer part reach the texel index, and
// the depths of the usual cells fit them too. After n steps of a 16.16 step
// from a start without fraction, the integer part is
// start + n * step_hi + ((n * step_lo) >> 16) mod 2^16, so each lane needs
// two 16-bit products instead of a 32-bit sum. First the values of all ten
// rows are formed at once (a row's edge values and its steps across), then
// each row's ten pixels from them.
#pragma once

#include <cstdint>

#include "fx/wrap_arithmetic.h"

// The 16.16 step along an edge of h steps from top to bottom, truncated.
inline std::int32_t cell_edge_step(std::int32_t top, std::int32_t bottom, int h)
{
    return shl16(wrap_sub(bottom, top)) / h;
}

// The values a row needs, one table each: the texel index at the row's
// start and its step per pixel, the fractions of the u and v steps, the
// shading's start (16447 - depth: its >> 6 is 256 - (depth >> 6), the weight
// before the floor at 0) and the depth step's two halves.
enum RowValue { index_base, index_step, u_fraction, v_fraction, shade_base, depth_hi, depth_lo, row_values };

// Row k's value in word k of each table, its 16 bits in both halves so that
// a 32-bit broadcast gives every lane.
struct CellRows {
    alignas(32) std::uint32_t values[row_values][16];
};
