// The sound output's part of the page's turns, beside the host interface's
// (platform/private/sound_card_output.h).
#pragma once

// Tops up the sound queued in Web Audio from the sound card's buffer.
void feed_sound_output();
