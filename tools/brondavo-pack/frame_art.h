// Shared pieces of the two window-frame pictures: their drawing layers and
// the lit painting of them.
#pragma once

#include <cstdint>

#include "canvas.h"
#include "lit.h"
#include "shading.h"

// A shape is drawn twice: into the material ids and into the heights.
struct FrameLayers {
    Canvas materials;
    Canvas heights;
};

FrameLayers clear_frame_layers(std::uint8_t material, std::uint8_t height);

// draw(canvas, value) fills the shape with `material` among the materials
// and with `height` among the heights.
void draw_shape(FrameLayers l, std::uint8_t material, std::uint8_t height, auto draw)
{
    draw(l.materials, material);
    draw(l.heights, height);
}

// The heights softened into a field for lighting.
Field soften_heights(FrameLayers layers);

// Paints the lit picture into out: windows (material keep_pixel) get
// window_index; every other pixel its material's ramp.
void paint_frame(std::uint8_t* out, FrameLayers layers, const Material* materials, std::uint8_t window_index,
                 std::uint32_t seed, int grain_scale);
