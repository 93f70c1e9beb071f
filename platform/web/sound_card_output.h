// The sound output's part of the page's turns, beside the host's sound
// output (web_sound_output).
#pragma once

// Tops up the sound queued in Web Audio from the sound card's buffer.
void feed_sound_output();
