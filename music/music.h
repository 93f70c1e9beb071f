// Music playback: the XM module played by MikMod from the timer interrupt.
#pragma once

void music_start();  // configure, load brondavo.xm, hook the timer; ends the process on failure
void music_play();   // start playback
void music_stop();   // unhook the timer, stop, free, shut down
void player_tick();  // the player routine handed to the library
void timer_tick();   // chained onto vector 8
