// The video BIOS with its VESA BIOS Extensions (VBE 2.0), int 10h.
#pragma once

#include "platform/pc/video_card.h"

struct RealModeRegisters;
void video_bios(RealModeRegisters* registers);

int video_mode();  // 3 in text mode, else the VESA mode number set
