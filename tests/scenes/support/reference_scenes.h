// The scenes computed the plain way: each step as its own pass, with the
// named frame operations and the plasma formula written out per pixel. The
// scenes' own fused loops must give the same bytes.
#pragma once

#include <cstdint>

void reference_plasma_intro(std::int32_t now);
void reference_plasma_reveal(std::int32_t now);
void reference_band_fade_first(std::int32_t now);
void reference_band_fade_second(std::int32_t now);
void reference_strip_scene(std::int32_t now);
void reference_tunnel_scene(std::int32_t now);
void reference_planes_scene(std::int32_t now);
void reference_stripes_scene(std::int32_t now);
void reference_closing_scene(std::int32_t now);

// The schedule over the reference scenes.
void reference_render(std::int32_t now);
