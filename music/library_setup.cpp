// Registration shared by live playback and offline rendering.
#include "music/library_setup.h"

#include "music/music.h"
#include "music/sound_blaster.h"

namespace {

bool registered = false;
MikMod_player_t library_tick = nullptr;

}  // namespace

void register_loader_and_drivers()
{
    if (registered) return;
    registered = true;
    MikMod_RegisterLoader(&load_xm);
    // libmikmod 3 detects in the order of registration (the old library
    // asked the newest first): the card first, the silent driver, which is
    // always present, as the last resort. The Gravis Ultrasound has no
    // stand-in.
    MikMod_RegisterDriver(&drv_standin_sb);
    MikMod_RegisterDriver(&drv_nos);
    MikMod_RegisterDriver(&drv_offline);
}

void register_player_tick()
{
    const MikMod_player_t previous = MikMod_RegisterPlayer(player_tick);
    if (previous != player_tick) library_tick = previous;
}

void run_library_tick()
{
    if (library_tick != nullptr) library_tick();
}
