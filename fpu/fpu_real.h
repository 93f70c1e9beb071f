// The FPU's extended precision as the show's values are computed in it:
// long double where that is the PC's 80-bit type, elsewhere (WebAssembly)
// the same steps emulated exactly. BRONDAVO_EMULATED_FPU, defined where a
// unit is compiled, takes the emulation on the PC's type too, so that a
// second build of the unit can be held against the first.
#pragma once

#include <cfloat>

#include "fpu/extended.h"

#if LDBL_MANT_DIG == 64 && !defined(BRONDAVO_EMULATED_FPU)
using FpuReal = long double;
#else
using FpuReal = Extended;
#endif

// sin(x) as the FPU takes it: x rounded to double, the sine in extended.
// Both forms are in the library; a unit sees the one its FpuReal names.
FpuReal fpu_sin(FpuReal x);
