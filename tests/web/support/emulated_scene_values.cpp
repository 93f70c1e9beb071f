#include "emulated_scene_values.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "scenes/extended_sine.h"
#include "scenes/schedule.h"

// Everything scene_values.cpp includes is in already, so its own copy of
// scene_values.h is the only header read inside the namespace.
#define BRONDAVO_EMULATED_FPU 1
namespace emulated::source {
#include "scenes/scene_values.cpp"
}  // namespace emulated::source

namespace emulated {

int plasma_wy(std::int32_t now)
{
    return source::plasma_window(now).wy;
}
int plasma_wx(std::int32_t now)
{
    return source::plasma_window(now).wx;
}
int logo_weight(std::int32_t now)
{
    return source::logo_weight(now);
}
int tunnel_amplitude(int cycle)
{
    return source::tunnel_amplitude(cycle);
}
int planes_focal_distance(int cycle)
{
    return source::planes_focal_distance(cycle);
}
int smear_weight(std::int32_t now, int divisor)
{
    return source::smear_weight(now, divisor);
}
Extended fpu_sin(Extended x)
{
    static_assert(std::is_same_v<source::FpuReal, Extended>);
    return source::fpu_sin(x);
}

}  // namespace emulated
