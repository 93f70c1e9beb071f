// The stand-in's monitor: an SDL2 window showing video memory. Main thread only.
#pragma once

#include "platform/private/video_card.h"

// Opens (or shows again) the window for the layout. False when no window can
// be had; the reason has been written to standard error.
bool display_show(ScreenLayout layout);
void display_hide();  // text mode: the window goes away
// Takes the window's events (keys go into the key buffer; closing the window
// is Escape) and redraws the window when its refresh is due.
void display_service();
// As display_service, after waiting up to `milliseconds` for an event.
void display_wait(int milliseconds);
void display_shutdown();
