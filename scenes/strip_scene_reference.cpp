/*
 * Draws background, windows, cross-fade, sparkles and logo in that order. It advances
 * sparkle_random_next, sparkles_placed and sparkle_layer, which outlast the call, so a comparison
 * with another run must start both from the same values.
 */
#include "scenes/strip_scene_reference.h"

#include <cstdint>

#include "assets/images.h"
#include "fx/frame_ops.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"
#include "scenes/sparkle_random.h"

namespace {

int random_reference()
{
    // The product stays below 2^63, so nothing is lost before the modulo.
    const std::uint64_t next = (std::uint64_t{sparkle_random_next} * 1103515245u + 12345u) % (1ull << 32);
    sparkle_random_next = static_cast<std::uint32_t>(next);
    return static_cast<int>((next / 65536) % 32768);
}

}  // namespace

void draw_strip_scene_reference(std::int32_t now)
{
    copy_frame(frame, pic_c);
    const int s = (502987 - now) >> 8;
    const struct {
        int left, speed;
    } windows[6] = {{47, 1}, {87, 3}, {127, 5}, {167, 7}, {207, 9}, {250, 6}};
    for (const auto& window : windows) {
        // At now = 301468, s is 787 and speed 9 gives 7083 % 300 = 183; v + r reaches at most 329.
        const int v = (window.speed * s) % 300;
        for (int r = 0; r <= 30; ++r)
            for (int x = 0; x < 20; ++x) {
                const Pixel p = strip[(v + r) * 20 + x];
                frame[(106 + r) * 320 + window.left + x] = p & 0x00FFFFFFu;
            }
    }
    // The weight runs from 0 to 254, as 26211 * 255 / 26212 rounds down.
    if (now < 327680) cross_fade(frame, saved_frame, frame, ((now - 301468) * 255 / 26212) & 0xFF);
    std::uint8_t* out = pixel_bytes(frame);
    if (now >= 403047) {
        const std::int32_t target = (now - 403047) * 7000 / 99940;
        // The layer keeps earlier sparkles, so just those due since the last call are stamped.
        const std::int32_t n = target - sparkles_placed;
        sparkles_placed = target;
        for (std::int32_t k = 0; k < n; ++k) {
            // x takes the first number and y the second; a stamp reaches at most column 318 and
            // row 198.
            const int x = random_reference() % 300;
            const int y = random_reference() % 180;
            for (int r = 0; r < 20; ++r)
                for (int q = 0; q < 20; ++q) {
                    const int d = pixel_bytes(sprite)[4 * (r * 20 + q)];
                    std::uint8_t* l = pixel_bytes(sparkle_layer) + 4 * ((y + r) * 320 + x + q);
                    // The first byte alone decides saturation and is read before the loop changes
                    // it; otherwise the other bytes wrap, 250 + 20 giving 14.
                    const bool full = l[0] + d > 255;
                    for (int b = 0; b < 3; ++b) l[b] = static_cast<std::uint8_t>(full ? 255 : l[b] + d);
                }
        }
        for (int i = 0; i < 64000; ++i)
            for (int b = 0; b < 3; ++b) {
                const int sum = out[4 * i + b] + pixel_bytes(sparkle_layer)[4 * i + b];
                out[4 * i + b] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
            }
    }
    if (now > 483325) {
        const int w = logo_weight(now);
        for (int ly = 0; ly < 44; ++ly)
            for (int lx = 0; lx < 46; ++lx)
                for (int b = 0; b < 3; ++b) {
                    std::uint8_t& f = out[4 * ((136 + ly) * 320 + 20 + lx) + b];
                    // The weights sum to 255 but the shift divides by 256, so 200 over 200 becomes
                    // 199.
                    f = static_cast<std::uint8_t>(
                        (f * (255 - w) + pixel_bytes(logo)[4 * (ly * 46 + lx) + b] * w) >> 8);
                }
    }
}
