/*
 * Turns two 320x200 layers, material ids and heights, into a lit picture. clear_frame_layers comes
 * first and hands out canvases over buffers shared by all callers, so only one frame can be in
 * progress; shapes are then drawn, and paint_frame softens the heights and paints.
 */
#include "frame_art.h"

#include "shading.h"

namespace {

std::uint8_t material_cells[320 * 200];
std::uint8_t height_cells[320 * 200];
int field_values[320 * 200];

}  // namespace

FrameLayers clear_frame_layers(std::uint8_t material, std::uint8_t height)
{
    FrameLayers layers{{material_cells, 320, 200}, {height_cells, 320, 200}};
    fill_canvas(layers.materials, material);
    fill_canvas(layers.heights, height);
    return layers;
}

Field soften_heights(FrameLayers layers)
{
    Field f{field_values, 320, 200};
    for (int i = 0; i < 320 * 200; ++i) field_values[i] = layers.heights.pixels[i];
    blur_field(f, 1);
    return f;
}

void paint_frame(std::uint8_t* out, FrameLayers layers, const Material* materials, std::uint8_t window_index,
                 std::uint32_t seed, int grain_scale)
{
    const Field f = soften_heights(layers);
    Canvas picture{out, 320, 200};
    // Reads the shared buffer directly, so the layers passed in must be those from
    // clear_frame_layers.
    for (int i = 0; i < 320 * 200; ++i)
        if (material_cells[i] == keep_pixel) out[i] = window_index;
    paint_materials(picture, layers.materials, f, materials, seed, grain_scale);
}
