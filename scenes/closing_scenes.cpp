// Scenes 8 and 9: grey plasma outside mask_a, smeared over the whole frame;
// scene 8 adds the stripe windows and a blur, scene 9 fades picture and music.
#include "scenes/closing_scenes.h"

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "fx/blur.h"
#include "fx/frame_ops.h"
#include "music/music_volume.h"
#include "scenes/closing_smear.h"
#include "scenes/frame.h"
#include "scenes/plasma_field.h"
#include "scenes/scene_values.h"

namespace {

constexpr int stripes_smear_divisor = 8;
constexpr int closing_smear_divisor = 4;
constexpr int no_fade = 256;

alignas(16) std::uint8_t grey_plasma[picture_pixels];

// The plasma value of every pixel. smear_plasma_frame draws it where mask_a
// is black, in the smear's own pass; inside the white area the previous
// frame stays, to be smeared again.
void compute_grey_plasma(std::int32_t now)
{
    const int u = now >> 8;
    PlasmaLevels levels;
    plasma_levels(levels, 5 * u, 3 * u, u);
    const std::uint8_t* angles = plasma_window_origin(0, 0);
    for (int y = 0; y < screen_height; ++y, angles += angle_table_width)
        plasma_row(grey_plasma + y * screen_width, angles, levels);
}

void draw_stripe_windows(std::int32_t now)
{
    for (int k = 1; k <= stripe_window_count; ++k) {
        const StripeWindow window = stripe_window(k);
        if (now >= window.from && now < window.until)
            copy_masked_scrolled(frame, mask_c, pic_wide, 0, window.first_row, screen_width - 1,
                                 window.last_row, stripe_offset(now));
    }
}

}  // namespace

void draw_stripes_scene(std::int32_t now)
{
    compute_grey_plasma(now);
    smear_plasma_frame(frame, mask_a, grey_plasma, smear_weight(now, stripes_smear_divisor), no_fade);
    draw_stripe_windows(now);
    blur_320(reinterpret_cast<std::uint8_t*>(frame), picture_bytes);
}

void draw_closing_scene(std::int32_t now)
{
    compute_grey_plasma(now);
    if (now > volume_fade_after)
        music_volume.store(static_cast<std::uint8_t>(closing_volume(now)), std::memory_order_relaxed);
    smear_plasma_frame(frame, mask_a, grey_plasma, smear_weight(now, closing_smear_divisor),
                       closing_fade_factor(now) & 0xFF);
}
