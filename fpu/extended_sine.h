// The sine of a double as the FPU's extended precision holds it: the exact
// sine rounded to a 64-bit significand, for |x| below 2^20. It is formed in
// double-double arithmetic (some 104 bits) from an exact argument
// reduction, so it is the same on every host with IEEE doubles.
#pragma once

#include "fpu/extended.h"

Extended extended_sine(double x);
