// The display thread: it owns the SDL window, its renderer and its events.
// Once a refresh it takes the newest complete frame (frame_exchange.h),
// draws it at 4:3, crisp and centred, and presents it in step with the
// monitor; it polls events once a refresh and hands keys and the close to
// the keyboard (keyboard.h). Host keys stay here: Alt+Enter and F11 toggle
// desktop fullscreen, F12 saves the screen as a PNG.
#pragma once

// Opens the window (hidden until `visible`) on a thread of its own. False
// when there is no display; unless `quiet`, the reason goes to standard error.
bool window_start(bool quiet);
bool window_running();
void window_set_visible(bool visible);
void window_stop();  // closes the window and ends the thread
