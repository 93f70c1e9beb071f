/*
 * Lights each pixel by its material: base level, slope and grain add up in sixteenths of a level,
 * then become a palette entry through dithering and clamping to the ramp.
 */
#include "lit.h"

#include "rng.h"

void paint_materials(Canvas out, Canvas material_ids, Field height, const Material* materials,
                     std::uint32_t seed, int grain_scale)
{
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t id = at(material_ids, x, y);
            if (id == keep_pixel) continue;
            const Material m = materials[id];
            int level = 16 * m.base + emboss(height, x, y) * m.gain;
            // A grain of 8 at scale 8 gives 4, so the hash adds -4 to 4 sixteenths.
            const int grain = m.grain * grain_scale / 16;
            if (grain > 0)
                level +=
                    static_cast<int>(hash_point(seed, x, y) % static_cast<std::uint32_t>(2 * grain + 1)) -
                    grain;
            at(out, x, y) = clamp_level(m.first_index, m.levels, dithered(level, x, y));
        }
}
