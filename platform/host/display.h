// The stand-in's monitor: a screen showing video memory in the current mode,
// and in text mode the text screen, or nothing (then the console stays the
// terminal's). It hands its key presses and its close to the keyboard
// (platform/pc/keyboard.h). Every entry is called on the program's thread.
#pragma once

#include "platform/pc/video_card.h"

struct Display {
    // Start-up: the screen opens on the text screen, if a display is there.
    // False, quietly, when none is: then everything stays on the terminal.
    bool (*open_text_screen)();
    bool (*text_screen_open)();
    // A graphics mode: shows video memory in `layout`. False when no screen
    // can be had; the reason has been written to standard error.
    bool (*show)(ScreenLayout layout);
    // Text mode: the screen shows the text screen, or goes away without one.
    void (*hide)();
    // Every check of the keyboard, the PC's one event of every frame: the
    // screen takes the frame in video memory if it wants one, and its keys
    // go to the keyboard. A host may hold the program here.
    void (*service)();
    void (*text_changed)();  // the text screen changed: shown at once
    bool (*gives_keys)();    // keys pressed on the screen reach the keyboard now
    // Waits up to `milliseconds` for a key or the close from the screen, or
    // for a viewer's command (keyboard.h's host_attention), the screen
    // taking what it wants first. With no screen, a plain wait for those.
    void (*wait)(int milliseconds);
    // The text screen stays until a key is pressed on it or it is closed.
    void (*hold_text_screen)();
    void (*shutdown)();
};
