// Scenes 6 and 7: a ray-cast view in scratch_frame, seen through the pixels
// of one key colour of a full-screen picture.
#include "scenes/raycast_scenes.h"

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "fx/instruction_sets.h"
#include "fx/pixel_simd.h"
#include "fx/pixel_simd512.h"
#include "fx/planes.h"
#include "fx/tunnel.h"
#include "fx/worker_pool.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"

namespace {

constexpr Pixel tunnel_key = 0x00FF0000u;  // pure red in pic_b
constexpr Pixel planes_key = 0x00FFFFFFu;  // pure white in pic_a

struct Composition {
    const Pixel* picture;
    Pixel key;
    bool wide;
};
// A part is a row of grid cells' ten pixel rows, the rows the same thread
// has just drawn into scratch_frame (fx/worker_pool.h).
constexpr int composition_parts = 20;
constexpr int composition_part_pixels = picture_pixels / composition_parts;  // a multiple of 16

BRONDAVO_AVX512 void compose_part16(const Pixel* picture, Pixel key, int from, int until)
{
    const __m512i keys = _mm512_set1_epi32(static_cast<int>(key));
    for (int i = from; i < until; i += 16) {
        const __m512i p = load64(picture + i);
        store64(frame + i,
                _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(p, keys), p, load64(scratch_frame + i)));
    }
}

// The picture, with the ray-cast view wherever it holds the key colour: the
// pixels are independent, so the parts may run on several threads.
void compose_part(const void* job, int k)
{
    const Composition& c = *static_cast<const Composition*>(job);
    const int from = k * composition_part_pixels, until = from + composition_part_pixels;
    if (c.wide) {
        compose_part16(c.picture, c.key, from, until);
        return;
    }
    const __m128i keys = _mm_set1_epi32(static_cast<int>(c.key));
    for (int i = from; i < until; i += 4) {
        const __m128i p = load_pixels(c.picture + i);
        store_pixels(frame + i, select(_mm_cmpeq_epi32(p, keys), load_pixels(scratch_frame + i), p));
    }
}

void compose_through_key(const Pixel* picture, Pixel key)
{
    const Composition composition{picture, key, may_use(InstructionSet::avx512)};
    run_parts(compose_part, &composition, composition_parts);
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
