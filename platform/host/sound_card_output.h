// The host's sound output: a device that plays 16-bit stereo, taking each
// period of what the card plays (sound_card_play, platform/pc/
// sound_card_playback.h) on its own thread or in the host's turns.
#pragma once

struct SoundOutput {
    // True when a device can be opened now (the card "answers"); else the
    // reason is in error().
    bool (*present)();
    // Opens the device at `frequency` Hz, paused; *period_frames is what it
    // takes at once. False, with the reason in error(), if none opens.
    bool (*open)(int frequency, int* period_frames);
    void (*start)();
    void (*close)();  // safe when not open; waits for the device's thread
    bool (*is_open)();
    const char* (*error)();
};
