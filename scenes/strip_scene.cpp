// Scene 5: pic_c with six scrolling windows onto strip, cross-faded in from
// saved_frame, then piling sparkles and a shimmering logo.
#include "scenes/strip_scene.h"

#include "assets/images.h"
#include "fx/frame_ops.h"
#include "fx/pixel_math.h"
#include "fx/pixel_simd.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"
#include "scenes/sparkle_random.h"

namespace {

constexpr int window_top_row = 106;
constexpr int window_rows = 31;
constexpr int logo_left = 20;
constexpr int logo_top = 136;
static_assert(strip_cross_fade_end <= sparkles_start, "the cross-fade is over before sparkles fall");

void draw_strip_window(int left, int speed, int scroll)
{
    const int top = strip_window_top(speed, scroll);
    for (int r = 0; r < window_rows; ++r) {
        Pixel* out = frame + (window_top_row + r) * screen_width + left;
        const Pixel* in = strip + (top + r) * strip_width;
        for (int x = 0; x < strip_width; ++x) out[x] = in[x] & colour_bytes;
    }
}

void draw_strip_windows(std::int32_t now)
{
    const int scroll = strip_scroll(now);
    for (int c = 0; c < 5; ++c) draw_strip_window(47 + 40 * c, 1 + 2 * c, scroll);
    draw_strip_window(250, 6, scroll);
}

void stamp_sparkle(int x, int y)
{
    for (int r = 0; r < sprite_height; ++r) {
        Pixel* layer = sparkle_layer + (y + r) * screen_width + x;
        const Pixel* stamp = sprite + r * sprite_width;
        for (int q = 0; q < sprite_width; ++q) {
            const Pixel d = stamp[q] & 0xFFu;
            const Pixel l = layer[q];
            if ((l & 0xFFu) + d > 255u)
                layer[q] = (l & ~colour_bytes) | colour_bytes;
            else
                layer[q] = add_to_colours_wrapping(l, d);
        }
    }
}

void place_sparkles(std::int32_t now)
{
    const std::int32_t target = sparkle_target(now);
    const std::int32_t count = target - sparkles_placed;
    sparkles_placed = target;
    for (std::int32_t k = 0; k < count; ++k) {
        const int x = sparkle_random() % 300;
        const int y = sparkle_random() % 180;
        stamp_sparkle(x, y);
    }
}

// The background with the sparkles added, in one pass: min(255, pic_c byte
// + layer byte) for the colour bytes, pic_c's 4th byte.
void draw_sparkled_background()
{
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    for (int i = 0; i < picture_pixels; i += 4)
        store_pixels(frame + i, _mm_adds_epu8(load_pixels(pic_c + i),
                                              _mm_and_si128(load_pixels(sparkle_layer + i), colours)));
}

// The windows drawn over that background, with the sparkles added to them.
void add_sparkles_to_windows()
{
    for (int r = 0; r < window_rows; ++r) {
        const int row = (window_top_row + r) * screen_width;
        for (int c = 0; c < 6; ++c) {
            const int left = c < 5 ? 47 + 40 * c : 250;
            for (int x = left; x < left + strip_width; ++x)
                frame[row + x] = add_colours_saturated(frame[row + x], sparkle_layer[row + x]);
        }
    }
}

void blend_logo(std::int32_t now)
{
    const Pixel w = static_cast<Pixel>(logo_weight(now));
    for (int ly = 0; ly < logo_height; ++ly) {
        Pixel* out = frame + (logo_top + ly) * screen_width + logo_left;
        const Pixel* in = logo + ly * logo_width;
        for (int lx = 0; lx < logo_width; ++lx)
            out[lx] = mix_colours(out[lx], 255 - w, in[lx], w) | (out[lx] & ~colour_bytes);
    }
}

}  // namespace

void draw_strip_scene(std::int32_t now)
{
    if (now >= sparkles_start) {
        // Long after the cross-fade: background, windows, then the layer on
        // top, with the background's addition done while copying it.
        place_sparkles(now);
        draw_sparkled_background();
        draw_strip_windows(now);
        add_sparkles_to_windows();
    } else {
        copy_frame(frame, pic_c);
        draw_strip_windows(now);
        if (now < strip_cross_fade_end) cross_fade(frame, saved_frame, frame, strip_cross_fade_weight(now));
    }
    if (now > logo_after) blend_logo(now);
}
