// Scenes 1 and 2 computed the straightforward way: each step as its own
// pass, with the named frame operations and the plasma formula per pixel.
// The scenes' own fused loops must give the same bytes.
#pragma once

#include <cstdint>

void draw_plasma_intro_reference(std::int32_t now);
void draw_plasma_reveal_reference(std::int32_t now);
