// The casters' 10 x 10 cell in WebAssembly SIMD, for the web build, where
// the 16-bit cell's high multiplies have no instruction of their own. Every
// corner depth in 0..32767, as fx/grid_cell.cpp chooses it.
#pragma once

#include "fx/grid_cell.h"

#ifdef __wasm_simd128__
void draw_cell_10x10_wasm(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                          const Pixel* tex);
#endif
