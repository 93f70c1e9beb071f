// Both forms of fpu_sin: their types differ, so the one library serves a
// unit built native and the same unit built emulated.
#include "fpu/fpu_real.h"

#include <cmath>

#include "fpu/extended_sine.h"

#if LDBL_MANT_DIG == 64
long double fpu_sin(long double x)
{
    return sinl(static_cast<double>(x));
}
#endif

Extended fpu_sin(Extended x)
{
    return extended_sine(static_cast<double>(x));
}
