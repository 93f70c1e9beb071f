/*
 * Writes grey plasma where mask_a is black, then smears the whole frame in place. Pixels under the
 * white part keep the previous picture and are smeared again, so each result depends on the frame
 * before. Stripes and blur, or the fades, come after the smear.
 */
#include "scenes/closing_scenes_reference.h"

#include <cstdint>

#include "assets/images.h"
#include "fx/blur.h"
#include "fx/frame_ops.h"
#include "music/music_volume.h"
#include "scenes/frame.h"
#include "scenes/plasma_field_reference.h"
#include "scenes/scene_values.h"

namespace {

void grey_plasma(std::int32_t now)
{
    const int u = now >> 8;
    std::uint8_t* out = pixel_bytes(frame);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int i = y * 320 + x;
            if (pixel_bytes(mask_a)[4 * i] != 0) continue;
            const int c = plasma_value_reference(200 + y, 320 + x, 5 * u, 3 * u, u);
            out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = static_cast<std::uint8_t>(c);
            out[4 * i + 3] = 0;
        }
}

}  // namespace

void draw_stripes_scene_reference(std::int32_t now)
{
    grey_plasma(now);
    smear_rows(frame, 64000, smear_weight(now, 8));
    const int s = 6347;
    const int first_rows[7] = {0, 0, 35, 65, 95, 125, 155};
    const int last_rows[7] = {0, 34, 64, 94, 124, 154, 184};
    // Windows overlap: k = 1 runs from 698191 until 717232 and k = 2 starts at 710885, so two
    // stripes can show at once.
    for (int k = 1; k <= 6; ++k)
        if (now >= 704538 + (2 * k - 3) * s && now < 704538 + 2 * k * s)
            copy_masked_scrolled(frame, mask_c, pic_wide, 0, first_rows[k], 319, last_rows[k],
                                 (now >> 8) * 8);
    blur_320(pixel_bytes(frame), 256000);
}

void draw_closing_scene_reference(std::int32_t now)
{
    grey_plasma(now);
    // Volume falls from 100 at 856094 to 0 at 906094, when the picture's fade factor reaches 0
    // too.
    if (now > 856094)
        music_volume.store(static_cast<std::uint8_t>((906094 - now) * 100 / 50000),
                           std::memory_order_relaxed);
    smear_rows(frame, 64000, smear_weight(now, 4));
    fade_rect(frame, frame, (906094 - now) * 255 / 100000, 0, 0, 320, 200);
}
