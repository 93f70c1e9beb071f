// Offline rendering of the show's music for the capture tool: the same
// module, player routine and music_volume handling as live playback, mixed
// into memory instead of a sound device, at exactly the pace the caller asks.
#pragma once

#include <cstdint>

// Loads the module with the library's offline output. On failure prints a
// clear message to standard error and returns false.
bool music_offline_open(const char* module_path, int mix_frequency);
// Mixes the next frame_count stereo frames (interleaved left, right, 16-bit)
// into frames; after the module's end it writes silence. music_volume is
// applied at each player tick, as live.
void music_offline_render(std::int16_t* frames, int frame_count);
void music_offline_close();
