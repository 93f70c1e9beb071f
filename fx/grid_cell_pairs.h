// The casters' 10 x 10 cell in 16-bit lanes held in pairs of 128-bit
// registers: SSE2, which every x86-64 has and which the web build turns into
// WebAssembly SIMD, and the same in the AVX encoding. Every corner depth in
// 0..32767, as fx/grid_cell.cpp chooses it.
#pragma once

#include "fx/grid_cell.h"

void draw_cell_10x10_sse2(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                          const Pixel* tex);
void draw_cell_10x10_avx(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                         const Pixel* tex);
