// Scenes 3 and 4: band on black, dimmed to a quarter and brought back.
#include "scenes/band_fades.h"

#include <cstring>

#include "assets/images.h"
#include "fx/pixel_simd.h"
#include "scenes/frame.h"
#include "scenes/scene_values.h"

namespace {

constexpr int band_top_row = 83;

// Clearing the whole storage, then fading band into rows 83..162: the clear
// skips the rows the band rewrites anyway.
void draw_band_frame(BandFadeTimes times, std::int32_t now, Pixel* copy)
{
    const PixelWeights f = same_weight(band_fade_factor(times, now) & 0xFF);
    const int band_start = band_top_row * screen_width;
    const int band_end = band_start + band_width * band_height;
    std::memset(frame, 0, band_start * sizeof(Pixel));
    for (int i = band_start; i < band_end; i += 4)
        store_pixels(frame + i, colour_part(weigh(load_pixels(band + (i - band_start)), f)));
    std::memset(frame + band_end, 0, (frame_storage_pixels - band_end) * sizeof(Pixel));
    if (copy != nullptr) std::memcpy(copy, frame, picture_bytes);
}

}  // namespace

void draw_band_fade_first(std::int32_t now)
{
    draw_band_frame(band_fade_first_times, now, nullptr);
}

void draw_band_fade_second(std::int32_t now)
{
    draw_band_frame(band_fade_second_times, now, saved_frame);
}
