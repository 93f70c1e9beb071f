// The host's sound output: a device that plays 16-bit stereo, taking each
// period from the sound card's buffer (sound_buffer_play) on its own thread.
#pragma once

// True when a device can be opened now (the card "answers").
bool sound_output_present();
// Opens the device at `frequency` Hz, paused; *period_frames is what it takes
// at once. False, with the reason in sound_output_error(), if none opens.
bool sound_output_open(int frequency, int* period_frames);
void sound_output_start();
void sound_output_close();  // safe when not open; waits for the device's thread
bool sound_output_is_open();
const char* sound_output_error();
