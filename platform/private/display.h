// The stand-in's monitor: a window showing the text screen or video memory.
// The native host draws it on a display thread of its own (display_window.h)
// so that the program's thread never waits for it. These calls are the
// program's thread's.
#pragma once

#include "platform/private/video_card.h"

// Start-up: the window opens on the text screen, if a display is there.
// False, quietly, when none is: then everything stays on the terminal.
bool display_open_text_screen();
bool display_text_screen_open();
// A graphics mode: opens (or shows again) the window for the layout. False
// when no window can be had; the reason has been written to standard error.
bool display_show(ScreenLayout layout);
// Text mode: the window shows the text screen, or goes away without one.
void display_hide();
// Between frames: hands the frame over when the display wants one.
void display_service();
// The text screen changed: hands it over at once.
void display_text_changed();
// Waits up to `milliseconds` for a key or close from the window.
void display_wait(int milliseconds);
bool display_showed_graphics();  // a graphics mode was shown since start-up
// The text screen stays until a key is pressed in the window or it is closed.
void display_hold_text_screen();
void display_shutdown();
