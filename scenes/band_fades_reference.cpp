/*
 * Clears the whole frame storage, then fades band into rows 83 to 162, so the rest stays black;
 * scene 4 also copies the finished picture to saved_frame.
 */
#include "scenes/band_fades_reference.h"

#include "assets/images.h"
#include "fx/frame_ops.h"
#include "scenes/frame.h"
#include "scenes/scene_values.h"

namespace {

void band_fade(BandFadeTimes times, std::int32_t now)
{
    clear_buffer(frame, 0, frame_storage_bytes);
    fade_rect(frame + 83 * 320, band, band_fade_factor(times, now), 0, 0, 320, 80);
}

}  // namespace

void draw_band_fade_first_reference(std::int32_t now)
{
    band_fade(band_fade_first_times, now);
}

void draw_band_fade_second_reference(std::int32_t now)
{
    band_fade(band_fade_second_times, now);
    copy_frame(saved_frame, frame);
}
