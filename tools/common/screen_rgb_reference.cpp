/*
 * Converts picture_pixels pixels by swapping their first and third bytes, reading any depth other
 * than 32 as 3-byte pixels.
 */
#include "tools/common/screen_rgb_reference.h"

#include "fx/image.h"

void screen_to_rgb_reference(const std::uint8_t* screen, int depth, std::uint8_t* rgb)
{
    const int step = depth == 32 ? 4 : 3;
    for (int i = 0; i < picture_pixels; ++i) {
        const std::uint8_t* p = screen + i * step;
        rgb[3 * i + 0] = p[2];
        rgb[3 * i + 1] = p[1];
        rgb[3 * i + 2] = p[0];
    }
}
