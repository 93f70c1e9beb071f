// Scenes 6 and 7: a ray-cast view in scratch_frame, seen through the pixels
// of one key colour of a full-screen picture.
#include "scenes/raycast_scenes.h"

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "fx/pixel_simd.h"
#include "fx/planes.h"
#include "fx/tunnel.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"

namespace {

constexpr Pixel tunnel_key = 0x00FF0000u;  // pure red in pic_b
constexpr Pixel planes_key = 0x00FFFFFFu;  // pure white in pic_a
constexpr int tunnel_yaw = 63000;
constexpr int tunnel_focal_distance = 300;
constexpr int planes_roll = 4000;

void compose_through_key(const Pixel* picture, Pixel key)
{
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    for (int i = 0; i < picture_pixels; i += 4) {
        const __m128i p = load_pixels(picture + i);
        store_pixels(frame + i, select(_mm_cmpeq_epi32(p, keys), load_pixels(scratch_frame + i), p));
    }
}

}  // namespace

void draw_tunnel_scene(std::int32_t now)
{
    const int cycle = raycast_cycle(now);
    scratch_holds_masked_picture = false;
    cast_tunnel(tunnel_yaw, cycle, tunnel_focal_distance, sine_table, tunnel_period(cycle),
                tunnel_amplitude(cycle), raycast_texture_offset(cycle), scratch_frame, tex_bits);
    compose_through_key(pic_b, tunnel_key);
}

void draw_planes_scene(std::int32_t now)
{
    const int cycle = raycast_cycle(now);
    scratch_holds_masked_picture = false;
    cast_planes(planes_roll, cycle, planes_focal_distance(cycle), sine_table, raycast_texture_offset(cycle),
                scratch_frame, tex_wide);
    compose_through_key(pic_a, planes_key);
}
