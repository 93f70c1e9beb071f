/*
 * Computes the two plasma scenes pass by pass. Both take the window and the wave phases from now
 * and write the result to frame. The intro builds on what frame already holds, while the reveal
 * overwrites every pixel from scratch_frame and reveal_layer, which it updates first.
 */
#include "scenes/plasma_scenes_reference.h"

#include <cstdint>

#include "assets/images.h"
#include "fx/frame_ops.h"
#include "scenes/frame.h"
#include "scenes/plasma_field_reference.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"

namespace {

// The three shifts let the waves drift at different speeds: one step every 64, 128 and 256 ticks.
int windowed_plasma(std::int32_t now, PlasmaWindow w, int x, int y)
{
    return plasma_value_reference(200 + y + w.wy, 320 + x + w.wx, now >> 6, now >> 7, now >> 8);
}

}  // namespace

void draw_plasma_intro_reference(std::int32_t now)
{
    const PlasmaWindow window = plasma_window(now);
    std::uint8_t* out = pixel_bytes(frame);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int i = y * 320 + x;
            // Only a blue byte of exactly 255 is redrawn. Other pixels keep the previous frame's
            // colours and are faded again below, so they darken from call to call.
            if (pixel_bytes(mask_a)[4 * i] != 255) continue;
            const int c = windowed_plasma(now, window, x, y);
            for (int b = 0; b < 3; ++b)
                out[4 * i + b] = static_cast<std::uint8_t>((pixel_bytes(pic_wide)[4 * i + b] * c) >> 8);
            out[4 * i + 3] = 0;
        }
    // Must follow the drawing loop, since it scales new and old pixels alike. The factor is 127 at
    // now = 50152 and reaches 255 at 100304.
    fade_rect(frame, frame, 255 * now / 100304, 0, 0, 320, 200);
}

void draw_plasma_reveal_reference(std::int32_t now)
{
    const struct {
        int start, y0, y1;
    } bands[3] = {{100304, 0, 70}, {124518, 70, 130}, {149532, 130, 200}};
    std::uint8_t* reveal = pixel_bytes(reveal_layer);
    std::uint8_t* scratch = pixel_bytes(scratch_frame);
    for (const auto& band_rows : bands) {
        // Each band is black for 1024 ticks, then shows mask_b; before its start its rows stay
        // untouched. Rows 70 to 129 are black from 124518 to 125541.
        if (now >= band_rows.start && now < band_rows.start + 1024) {
            for (int i = band_rows.y0 * 320; i < band_rows.y1 * 320; ++i)
                for (int b = 0; b < 3; ++b) reveal[4 * i + b] = 0;
        } else if (now >= band_rows.start + 1024) {
            // y1 is exclusive in the table, but the last row passed here is inclusive, hence the -
            // 1.
            copy_opaque_rect(reveal_layer, mask_b, 0, band_rows.y0, 319, band_rows.y1 - 1);
        }
    }
    for (int i = 0; i < 64000; ++i) {
        // Any non-zero blue byte counts as inside here, unlike the intro's test for 255.
        if (pixel_bytes(mask_a)[4 * i] != 0) {
            for (int b = 0; b < 3; ++b) scratch[4 * i + b] = pixel_bytes(pic_wide)[4 * i + b];
            scratch[4 * i + 3] = 0;
        } else {
            scratch_frame[i] = 0;
        }
    }
    const PlasmaWindow window = plasma_window(now);
    std::uint8_t* out = pixel_bytes(frame);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int i = y * 320 + x;
            const int c = windowed_plasma(now, window, x, y);
            // The weights add up to 255 but the shift divides by 256, so the sum fits a byte: 200
            // and 100 at c = 51 give (10200 + 20400) >> 8 = 119.
            for (int b = 0; b < 3; ++b)
                out[4 * i + b] =
                    static_cast<std::uint8_t>((scratch[4 * i + b] * c + reveal[4 * i + b] * (255 - c)) >> 8);
            out[4 * i + 3] = 0;
        }
}
