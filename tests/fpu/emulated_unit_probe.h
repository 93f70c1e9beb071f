// Whether the units built with emulated_unit_probe.cpp, the second build of
// scenes/scene_values.cpp, take FpuReal as the emulated Extended.
#pragma once

bool unit_emulates_fpu();
