// The output driver for the stand-in PC's sound card, under the name the
// library gave its Sound Blaster driver. The timer interrupt's update mixes
// into the card's buffer whatever room it has, so the player runs there.
#pragma once

#include <mikmod.h>

extern MDRIVER drv_standin_sb;

// The card's output buffer in bytes: the library's old output buffer size
// setting, which libmikmod 3 leaves to each driver. Read at initialisation.
extern int sound_blaster_buffer_bytes;
