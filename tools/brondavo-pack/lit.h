// Paints surfaces of several materials lit from the top left: each material
// is a ramp of palette entries, the height field's slopes pick the entry.
#pragma once

#include <cstdint>

#include "canvas.h"
#include "shading.h"

struct Material {
    int first_index;  // first palette entry of the ramp
    int levels;       // entries in the ramp
    int base;         // level of a flat surface
    int gain;         // sixteenths of a level per unit of slope
    int grain;        // random grain, in sixteenths of a level either way
};

constexpr std::uint8_t keep_pixel = 255;  // material id: leave out unchanged

// For every pixel whose material id is not keep_pixel, writes the lit
// palette index into out. grain_scale (0..16) scales every material's grain.
void paint_materials(Canvas out, Canvas material_ids, Field height, const Material* materials,
                     std::uint32_t seed, int grain_scale);
