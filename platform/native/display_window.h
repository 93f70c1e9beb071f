// The display thread: it owns the SDL window, its renderer and its events.
// Once a refresh it takes the newest complete frame (frame_exchange.h), and
// when the frame, the on-screen display or the window has changed it draws
// the frame at 4:3, crisp and centred (window_picture.h), the display over
// it (window_osd.h), and presents. It hands keys and the close to the
// keyboard (keyboard.h), except the monitor's own (Alt+Enter and F11
// fullscreen, F12 a PNG of the screen) and, in graphics mode, the viewer's
// (viewer_keys.h), which go to the viewer as commands (platform/viewer.h),
// as do presses on the display's timeline. The window opens as the show's
// window options ask (platform/show_options.h).
#pragma once

// Opens the window (hidden until `visible`) on a thread of its own. False
// when there is no display; unless `quiet`, the reason goes to standard error.
bool window_start(bool quiet);
bool window_running();
void window_set_visible(bool visible);
void window_stop();  // closes the window and ends the thread
