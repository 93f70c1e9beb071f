// One pass after another, each the straightforward frame operation.
#include "scenes/closing_smear_reference.h"

#include "fx/frame_ops_reference.h"

// Passes picture_pixels as the length, so the smear covers the whole picture.
void smear_frame_reference(Pixel* image, int w)
{
    smear_rows_reference(image, picture_pixels, w);
}

void smear_plasma_frame_reference(Pixel* image, const Pixel* mask, const std::uint8_t* plasma, int w,
                                  int fade)
{
    // Multiplying by 0x00010101 copies the value into all three colour bytes: 0x40 becomes
    // 0x00404040, with the 4th byte 0.
    for (int i = 0; i < picture_pixels; ++i)
        if ((mask[i] & 0xFFu) == 0) image[i] = plasma[i] * 0x00010101u;
    smear_rows_reference(image, picture_pixels, w);
    // Runs last so that it scales the smeared colours; 256 means no fade and skips the pass.
    if (fade < 256) fade_rect_reference(image, image, fade, 0, 0, screen_width, screen_height);
}
