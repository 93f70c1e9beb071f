// Mode switching and presenting frame through the 64 KiB window at 0xA0000.
#pragma once

#include "fx/image.h"

void set_video_mode(int mode_number);  // ends the process with "vesaerror" on AH = 1
void restore_text_mode();
void set_bank(int window_position);
void present_frame(Pixel* frame_pixels, int bits_per_pixel);
int copy_bank_24(const Pixel* frame_pixels, int window_position, int source_offset, int count);
