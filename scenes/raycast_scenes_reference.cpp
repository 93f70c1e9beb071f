/*
 * Ray-casts a view into scratch_frame, then composes it with a full-screen picture into frame. The
 * cast has to come first, because the composition reads its pixels.
 */
#include "scenes/raycast_scenes_reference.h"

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "fx/planes.h"
#include "fx/tunnel.h"
#include "scenes/frame.h"
#include "scenes/raycast_scenes.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"

namespace {

// The picture, with the ray-cast view wherever it holds the key colour.
void compose(const Pixel* picture, Pixel key)
{
    // Compares all 32 bits, so a pixel of the key colour with a non-zero 4th byte still shows the
    // picture.
    for (int i = 0; i < 64000; ++i) frame[i] = picture[i] == key ? scratch_frame[i] : picture[i];
}

}  // namespace

void draw_tunnel_scene_reference(std::int32_t now)
{
    // Equals raycast_cycle's mask for times that are not negative.
    const int cycle = now % 65536;
    scratch_holds_masked_picture = false;  // the cast overwrites scene 2's layer
    cast_tunnel(tunnel_yaw, cycle, tunnel_focal_distance, sine_table, tunnel_period(cycle),
                tunnel_amplitude(cycle), raycast_texture_offset(cycle), scratch_frame, tex_bits);
    compose(pic_b, 0x00FF0000u);
}

void draw_planes_scene_reference(std::int32_t now)
{
    const int cycle = now % 65536;
    // The cast below replaces scene 2's masked picture, so scene 2 must rebuild it before reading
    // it again.
    scratch_holds_masked_picture = false;
    cast_planes(planes_roll, cycle, planes_focal_distance(cycle), sine_table, raycast_texture_offset(cycle),
                scratch_frame, tex_wide);
    compose(pic_a, 0x00FFFFFFu);
}
