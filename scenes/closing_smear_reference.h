// The closing scenes' filters as the serial passes they stand for;
// smear_frame and smear_plasma_frame must give exactly these bytes.
#pragma once

#include <cstdint>

#include "fx/image.h"

void smear_frame_reference(Pixel* image, int w);
void smear_plasma_frame_reference(Pixel* image, const Pixel* mask, const std::uint8_t* plasma, int w,
                                  int fade);
