// What live playback and offline rendering set up in the library alike.
#pragma once

#include <mikmod.h>

// The driver that mixes into the offline renderer's memory. It reports
// itself present only while the renderer asks for it, so detection never
// picks it.
extern MDRIVER drv_offline;
extern bool offline_driver_wanted;

// Registers the XM loader (the only one) and the drivers: the stand-in
// Sound Blaster, the silent driver, the offline driver. Once per process:
// the library links a loader or driver registered twice into a loop.
void register_loader_and_drivers();

// Hands player_tick to the library as its player routine, keeping the
// library's own tick handler for player_tick to call.
void register_player_tick();
void run_library_tick();

// The output mode: 16-bit stereo (the old library's value 3), mixed in
// software. libmikmod 3 wants software mixing asked for: without it the
// silent driver loads the module's samples as hardware voices and crashes.
constexpr UWORD music_output_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC;
// Player_Load's channel limit: every channel an XM can have.
constexpr int music_max_channels = 64;
