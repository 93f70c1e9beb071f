// The serial smear of the closing scenes over a whole 320x200 frame,
// computed in parallel and giving exactly the bytes of smear_rows.
#pragma once

#include <cstdint>

#include "fx/image.h"

// smear_rows(image, 64000, w); reads the blue byte of spare pixel 64000.
void smear_frame(Pixel* image, int w);

// The grey plasma, the smear and a fade in one: wherever mask's blue byte is
// 0 the pixel first becomes grey plasma[i] (4th byte 0), then
// smear_rows(image, 64000, w) runs, then every colour byte b of the picture
// becomes (b * fade) >> 8, the 4th bytes kept. fade is 0..255, or 256 for
// no fade.
void smear_plasma_frame(Pixel* image, const Pixel* mask, const std::uint8_t* plasma, int w, int fade);
