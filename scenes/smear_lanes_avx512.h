// The closing scenes' smear in 64 lanes of AVX-512, for smear_frame and
// smear_plasma_frame when may_use(InstructionSet::avx512) allows it.
#pragma once

#include <cstdint>

#include "fx/image.h"

// smear_plasma_frame(image, mask, plasma, w, fade); with mask null, no
// plasma is drawn first (smear_frame with fade 256).
void smear_lanes_avx512(Pixel* image, const Pixel* mask, const std::uint8_t* plasma, int w, int fade);
