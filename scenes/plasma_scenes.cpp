// Scenes 1 and 2: the masked plasma fading in, then the plasma cross-fade
// onto the banded reveal of mask_b. Each row runs four pixels at a time in
// SSE2, or sixteen with AVX-512; both are the same byte arithmetic.
#include "scenes/plasma_scenes.h"

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "fx/instruction_sets.h"
#include "fx/pixel_simd.h"
#include "fx/pixel_simd512.h"
#include "scenes/frame.h"
#include "scenes/plasma_field.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"
#include "scenes/schedule.h"

namespace {

struct RevealBand {
    std::int32_t start;
    int first_row;
    int end_row;  // exclusive
};
constexpr RevealBand reveal_bands[3] = {{scene2_start, 0, 70}, {124518, 70, 130}, {149532, 130, 200}};
constexpr std::int32_t reveal_delay = 1024;

enum class RevealStep { none, black, copy };

// What band updating does to reveal_layer's row at now.
RevealStep reveal_step(int row, std::int32_t now)
{
    for (const RevealBand band : reveal_bands) {
        if (row < band.first_row || row >= band.end_row) continue;
        if (now >= band.start + reveal_delay) return RevealStep::copy;  // copy_opaque_rect from mask_b
        if (now >= band.start) return RevealStep::black;                // colour bytes 0, 4th byte kept
    }
    return RevealStep::none;
}

// Four reveal_layer pixels after this frame's band update.
__m128i update_reveal4(int i, RevealStep step)
{
    const __m128i layer = load_pixels(reveal_layer + i);
    if (step == RevealStep::none) return layer;
    __m128i updated;
    if (step == RevealStep::copy) {
        const __m128i m = load_pixels(mask_b + i);
        updated = select(_mm_cmpeq_epi32(m, _mm_setzero_si128()), layer, m);
    } else {
        updated = _mm_and_si128(layer, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    }
    store_pixels(reveal_layer + i, updated);
    return updated;
}

const std::uint8_t* plasma_origin(std::int32_t now)
{
    const PlasmaWindow window = plasma_window(now);
    return plasma_window_origin(window.wy, window.wx);
}

void opening_plasma_levels(PlasmaLevels& levels, std::int32_t now)
{
    plasma_levels(levels, now >> 6, now >> 7, now >> 8);
}

// Sixteen reveal_layer pixels after this frame's band update.
BRONDAVO_AVX512_INLINE __m512i update_reveal16(int i, RevealStep step)
{
    const __m512i layer = load64(reveal_layer + i);
    if (step == RevealStep::none) return layer;
    __m512i updated;
    if (step == RevealStep::copy) {
        const __m512i m = load64(mask_b + i);
        updated = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(m, m), layer, m);
    } else {
        updated = _mm512_and_si512(layer, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
    }
    store64(reveal_layer + i, updated);
    return updated;
}

// Scene 1's row: inside mask_a's white the plasma-lit picture, faded, over
// the faded old frame.
void intro_row4(int row, const std::uint8_t* values, PixelWeights fade)
{
    for (int x = 0; x < screen_width; x += 4) {
        const int i = row + x;
        // Most groups of four lie wholly inside or outside the mask, and
        // outside it the frame is black: fading black keeps it black.
        const __m128i inside = blue_is(load_pixels(mask_a + i), 0xFF);
        const int inside_bits = _mm_movemask_epi8(inside);
        const __m128i old = load_pixels(frame + i);
        __m128i faded = old;
        const bool black = _mm_movemask_epi8(_mm_cmpeq_epi32(old, _mm_setzero_si128())) == 0xFFFF;
        if (inside_bits != 0xFFFF && !black) faded = with_fourth_bytes(weigh(old, fade), old);
        if (inside_bits == 0) {
            store_pixels(frame + i, faded);
            continue;
        }
        const __m128i lit =
            colour_part(weigh_twice(load_pixels(pic_wide + i), spread_weights(values + x), fade));
        store_pixels(frame + i, select(inside, lit, faded));
    }
}

BRONDAVO_AVX512 void intro_row16(int row, const std::uint8_t* values, int fade_factor)
{
    const __m512i fade = same_weight16(fade_factor);
    for (int x = 0; x < screen_width; x += 16) {
        const int i = row + x;
        const __mmask16 inside = blue_is16(load64(mask_a + i), 0xFF);
        const __m512i old = load64(frame + i);
        const __m512i faded = with_fourth_bytes16(scale16(old, fade), old);
        const __m512i lit = scale16(scale16(load64(pic_wide + i), pixel_weights16(values + x)), fade);
        store64(frame + i, _mm512_mask_blend_epi32(inside, faded, lit));
    }
}

// Scene 2's row: the masked picture cross-faded by the plasma onto the
// reveal layer, after the layer's band update.
void reveal_row4(int row, const std::uint8_t* values, RevealStep step)
{
    for (int x = 0; x < screen_width; x += 4) {
        const int i = row + x;
        const PixelWeights c = spread_weights(values + x);
        const PixelWeights rest = {weights_complement(c.lo), weights_complement(c.hi)};
        store_pixels(frame + i,
                     colour_part(mix(load_pixels(scratch_frame + i), c, update_reveal4(i, step), rest)));
    }
}

BRONDAVO_AVX512 void reveal_row16(int row, const std::uint8_t* values, RevealStep step)
{
    for (int x = 0; x < screen_width; x += 16) {
        const int i = row + x;
        const __m512i c = pixel_weights16(values + x);
        const __m512i rest = _mm512_sub_epi16(_mm512_set1_epi16(255), c);
        store64(frame + i, mix16(load64(scratch_frame + i), c, update_reveal16(i, step), rest));
    }
}

// scratch_frame's picture as scene 2 reads it: pic_wide's colour bytes where
// mask_a's blue byte is not 0, black elsewhere.
void build_masked_picture()
{
    for (int i = 0; i < picture_pixels; i += 4)
        store_pixels(scratch_frame + i, _mm_andnot_si128(blue_is(load_pixels(mask_a + i), 0),
                                                         colour_part(load_pixels(pic_wide + i))));
    scratch_holds_masked_picture = true;
}

}  // namespace

void draw_plasma_intro(std::int32_t now)
{
    PlasmaLevels levels;
    opening_plasma_levels(levels, now);
    const std::uint8_t* angles = plasma_origin(now);
    const int fade = intro_fade_factor(now) & 0xFF;
    const bool wide = may_use(InstructionSet::avx512);

    // The plasma and the fade of the whole frame in one pass: each pixel is
    // first drawn (inside mask_a's white) and then scaled, as two passes would.
    alignas(64) std::uint8_t values[screen_width];
    for (int y = 0; y < screen_height; ++y, angles += angle_table_width) {
        plasma_row(values, angles, levels);
        if (wide)
            intro_row16(y * screen_width, values, fade);
        else
            intro_row4(y * screen_width, values, same_weight(fade));
    }
}

void draw_plasma_reveal(std::int32_t now)
{
    if (!scratch_holds_masked_picture) build_masked_picture();
    PlasmaLevels levels;
    opening_plasma_levels(levels, now);
    const std::uint8_t* angles = plasma_origin(now);
    const bool wide = may_use(InstructionSet::avx512);

    // The band update of reveal_layer and the cross-fade, pixel by pixel in
    // one pass: the cross-fade reads only the pixel that the update wrote.
    alignas(64) std::uint8_t values[screen_width];
    for (int y = 0; y < screen_height; ++y, angles += angle_table_width) {
        plasma_row(values, angles, levels);
        const RevealStep step = reveal_step(y, now);
        if (wide)
            reveal_row16(y * screen_width, values, step);
        else
            reveal_row4(y * screen_width, values, step);
    }
}
