/*
 * Draws one frame of the show for a given tick into the shared frame buffer, one function for each
 * scene, with reference_render choosing by time. The plasma scenes look up an angle per pixel and
 * sum three waves at it; the ray-cast scenes draw into scratch_frame and let it show through a
 * picture. State passes between frames and scenes: the second band fade leaves saved_frame for the
 * strip scene to fade from, and sparkles accumulate in sparkle_layer. Images, lookup tables and
 * saved_frame must be set up first.
 */
#include "reference_scenes.h"

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "fx/blur.h"
#include "fx/frame_ops.h"
#include "fx/planes.h"
#include "fx/tunnel.h"
#include "music/music_volume.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/scene_values.h"
#include "scenes/sparkle_random.h"

namespace {

std::uint8_t* bytes(Pixel* image)
{
    return reinterpret_cast<std::uint8_t*>(image);
}

std::uint8_t to_byte(int value)
{
    return static_cast<std::uint8_t>(value);
}

int angle_at(int row, int column)
{
    return angle_table[row * angle_table_width + column];
}

int plasma(int v, int a, int b, int c)
{
    // Each index and the sum wrap at 256, so waves of 200, 100 and 50 give 94. The offsets must
    // not be negative, or % would index before the tables.
    return (wave1[(v + a) % 256] + wave2[(v + b) % 256] + wave3[(v + c) % 256]) % 256;
}

int fast_plasma(std::int32_t now, PlasmaWindow w, int x, int y)
{
    return plasma(angle_at(200 + y + w.wy, 320 + x + w.wx), now >> 6, now >> 7, now >> 8);
}

void band_fade(BandFadeTimes times, std::int32_t now)
{
    clear_buffer(frame, 0, frame_storage_bytes);
    fade_rect(frame + 83 * 320, band, band_fade_factor(times, now), 0, 0, 320, 80);
}

int reference_random()
{
    // Widening to 64 bits keeps the whole product before the explicit wrap; from state 1 the
    // result is 1103527590 / 65536 = 16838.
    const std::uint64_t next = (std::uint64_t{sparkle_random_next} * 1103515245u + 12345u) % (1ull << 32);
    sparkle_random_next = static_cast<std::uint32_t>(next);
    return static_cast<int>((next / 65536) % 32768);
}

void compose(const Pixel* picture, Pixel key)
{
    for (int i = 0; i < 64000; ++i) frame[i] = picture[i] == key ? scratch_frame[i] : picture[i];
}

void grey_plasma(std::int32_t now)
{
    const int u = now >> 8;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int i = y * 320 + x;
            // Pixels under the mask keep what frame held, so the result depends on the frame
            // before.
            if (bytes(mask_a)[4 * i] != 0) continue;
            const int c = plasma(angle_at(200 + y, 320 + x), 5 * u, 3 * u, u);
            bytes(frame)[4 * i] = bytes(frame)[4 * i + 1] = bytes(frame)[4 * i + 2] = to_byte(c);
            bytes(frame)[4 * i + 3] = 0;
        }
}

}  // namespace

void reference_plasma_intro(std::int32_t now)
{
    const PlasmaWindow window = plasma_window(now);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int i = y * 320 + x;
            if (bytes(mask_a)[4 * i] != 255) continue;
            const int c = fast_plasma(now, window, x, y);
            for (int b = 0; b < 3; ++b)
                bytes(frame)[4 * i + b] = to_byte((bytes(pic_wide)[4 * i + b] * c) >> 8);
            bytes(frame)[4 * i + 3] = 0;
        }
    // The factor climbs from 0 to 254 over the scene, with 127 at now = 50152.
    fade_rect(frame, frame, 255 * now / 100304, 0, 0, 320, 200);
}

void reference_plasma_reveal(std::int32_t now)
{
    const struct {
        int start, y0, y1;
    } bands[3] = {{100304, 0, 70}, {124518, 70, 130}, {149532, 130, 200}};
    for (const auto& band_rows : bands) {
        // A band is held black for 1024 ticks before mask_b appears in it; the second is black
        // from 124518 to 125541. Bands not yet started keep their old contents.
        if (now >= band_rows.start && now < band_rows.start + 1024) {
            for (int i = band_rows.y0 * 320; i < band_rows.y1 * 320; ++i)
                for (int b = 0; b < 3; ++b) bytes(reveal_layer)[4 * i + b] = 0;
        } else if (now >= band_rows.start + 1024) {
            copy_opaque_rect(reveal_layer, mask_b, 0, band_rows.y0, 319, band_rows.y1 - 1);
        }
    }
    for (int i = 0; i < 64000; ++i) {
        if (bytes(mask_a)[4 * i] != 0) {
            for (int b = 0; b < 3; ++b) bytes(scratch_frame)[4 * i + b] = bytes(pic_wide)[4 * i + b];
            bytes(scratch_frame)[4 * i + 3] = 0;
        } else {
            scratch_frame[i] = 0;
        }
    }
    const PlasmaWindow window = plasma_window(now);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int i = y * 320 + x;
            const int c = fast_plasma(now, window, x, y);
            // c weighs the masked picture and 255 - c the reveal layer: with c = 64, bytes 200 and
            // 100 give 31900 >> 8 = 124.
            for (int b = 0; b < 3; ++b)
                bytes(frame)[4 * i + b] = to_byte(
                    (bytes(scratch_frame)[4 * i + b] * c + bytes(reveal_layer)[4 * i + b] * (255 - c)) >> 8);
            bytes(frame)[4 * i + 3] = 0;
        }
}

void reference_band_fade_first(std::int32_t now)
{
    band_fade(band_fade_first_times, now);
}

void reference_band_fade_second(std::int32_t now)
{
    band_fade(band_fade_second_times, now);
    // Saved on each frame, so the last one drawn is there for the strip scene's opening.
    copy_frame(saved_frame, frame);
}

void reference_strip_scene(std::int32_t now)
{
    copy_frame(frame, pic_c);
    const int s = (502987 - now) >> 8;
    const struct {
        int left, speed;
    } windows[6] = {{47, 1}, {87, 3}, {127, 5}, {167, 7}, {207, 9}, {250, 6}};
    for (const auto& window : windows) {
        // v stays below 300 and r reaches 30, so strip rows up to 329 are read.
        const int v = (window.speed * s) % 300;
        for (int r = 0; r <= 30; ++r)
            for (int x = 0; x < 20; ++x) {
                const Pixel p = strip[(v + r) * 20 + x];
                frame[(106 + r) * 320 + window.left + x] = p & 0x00FFFFFFu;
            }
    }
    // Comes after the windows so that they fade in with the picture; the weight is 127 at 314574.
    if (now < 327680) cross_fade(frame, saved_frame, frame, ((now - 301468) * 255 / 26212) & 0xFF);
    if (now >= 403047) {
        const std::int32_t target = (now - 403047) * 7000 / 99940;
        // Only the sparkles due since the last frame are stamped. After a jump back n is negative:
        // none are stamped and the count drops, but the layer keeps its old ones.
        const std::int32_t n = target - sparkles_placed;
        sparkles_placed = target;
        for (std::int32_t k = 0; k < n; ++k) {
            // x must be drawn before y, or the positions change.
            const int x = reference_random() % 300;
            const int y = reference_random() % 180;
            for (int r = 0; r < 20; ++r)
                for (int q = 0; q < 20; ++q) {
                    const int d = bytes(sprite)[4 * (r * 20 + q)];
                    std::uint8_t* l = bytes(sparkle_layer) + 4 * ((y + r) * 320 + x + q);
                    // Decided once from byte 0, before the loop overwrites it.
                    const bool full = l[0] + d > 255;
                    for (int b = 0; b < 3; ++b) l[b] = to_byte(full ? 255 : l[b] + d);
                }
        }
        for (int i = 0; i < 64000; ++i)
            for (int b = 0; b < 3; ++b) {
                const int sum = bytes(frame)[4 * i + b] + bytes(sparkle_layer)[4 * i + b];
                bytes(frame)[4 * i + b] = to_byte(sum > 255 ? 255 : sum);
            }
    }
    if (now > 483325) {
        const int w = logo_weight(now);
        for (int ly = 0; ly < 44; ++ly)
            for (int lx = 0; lx < 46; ++lx)
                for (int b = 0; b < 3; ++b) {
                    std::uint8_t& f = bytes(frame)[4 * ((136 + ly) * 320 + 20 + lx) + b];
                    f = to_byte((f * (255 - w) + bytes(logo)[4 * (ly * 46 + lx) + b] * w) >> 8);
                }
    }
}

void reference_tunnel_scene(std::int32_t now)
{
    const int cycle = now % 65536;
    cast_tunnel(63000, cycle, 300, sine_table, tunnel_period(cycle), tunnel_amplitude(cycle), cycle / 48,
                scratch_frame, tex_bits);
    compose(pic_b, 0x00FF0000u);
}

void reference_planes_scene(std::int32_t now)
{
    const int cycle = now % 65536;
    cast_planes(4000, cycle, planes_focal_distance(cycle), sine_table, cycle / 48, scratch_frame, tex_wide);
    compose(pic_a, 0x00FFFFFFu);
}

void reference_stripes_scene(std::int32_t now)
{
    grey_plasma(now);
    smear_rows(frame, 64000, smear_weight(now, 8));
    const int s = 6347;
    const int first_rows[7] = {0, 0, 35, 65, 95, 125, 155};
    const int last_rows[7] = {0, 34, 64, 94, 124, 154, 184};
    // Each stripe lasts 3 * s ticks and starts 2 * s after the one before, so neighbours overlap
    // for s: the second starts at 710885, the first ends at 717232.
    for (int k = 1; k <= 6; ++k)
        if (now >= 704538 + (2 * k - 3) * s && now < 704538 + 2 * k * s)
            copy_masked_scrolled(frame, mask_c, pic_wide, 0, first_rows[k], 319, last_rows[k],
                                 (now >> 8) * 8);
    // Runs after the stripes are copied, so they are blurred as well, though not smeared in this
    // frame.
    blur_320(bytes(frame), 256000);
}

void reference_closing_scene(std::int32_t now)
{
    grey_plasma(now);
    // The volume falls from 99 at 856095 through 50 at 881094 to 0 at the last tick.
    if (now > 856094)
        music_volume.store(static_cast<std::uint8_t>((906094 - now) * 100 / 50000),
                           std::memory_order_relaxed);
    smear_rows(frame, 64000, smear_weight(now, 4));
    fade_rect(frame, frame, (906094 - now) * 255 / 100000, 0, 0, 320, 200);
}

void reference_render(std::int32_t now)
{
    if (now < 100304)
        reference_plasma_intro(now);
    else if (now < 201608)
        reference_plasma_reveal(now);
    else if (now < 249036)
        reference_band_fade_first(now);
    else if (now < 301468)
        reference_band_fade_second(now);
    else if (now < 502987)
        reference_strip_scene(now);
    else if (now < 612763)
        reference_tunnel_scene(now);
    else if (now < 704538)
        reference_planes_scene(now);
    else if (now < 806094)
        reference_stripes_scene(now);
    else
        reference_closing_scene(now);
}
