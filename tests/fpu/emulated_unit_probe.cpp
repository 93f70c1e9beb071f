// Compiled with the second build of scenes/scene_values.cpp and its flags,
// so emulated_values_test.cpp can tell that the build is the emulated one.
#include "tests/fpu/emulated_unit_probe.h"

#include <type_traits>

#include "fpu/fpu_real.h"

bool unit_emulates_fpu()
{
    return std::is_same_v<FpuReal, Extended>;
}
