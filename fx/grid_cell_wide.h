// The casters' 10 x 10 cell in 16-bit lanes of AVX2 and of AVX-512, for the
// CPUs that may_use allows them on. Every corner depth in 0..32767, as
// fx/grid_cell.cpp chooses it.
#pragma once

#include "fx/grid_cell.h"

void draw_cell_10x10_avx2(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                          const Pixel* tex);
void draw_cell_10x10_avx512(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                            const Pixel* tex);
