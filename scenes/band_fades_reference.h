// Scenes 3 and 4 computed the straightforward way, with the named frame
// operations; the scenes' own loops must give the same bytes.
#pragma once

#include <cstdint>

void draw_band_fade_first_reference(std::int32_t now);
void draw_band_fade_second_reference(std::int32_t now);
