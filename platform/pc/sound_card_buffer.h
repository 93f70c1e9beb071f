// The sound card's buffer: a ring between the music's update (the one
// writer) and the host's audio thread (the one reader). Only the two running
// positions are shared, as atomics, so neither side ever waits.
#pragma once

#include <cstdint>

#include "platform/sound_card.h"

constexpr int sound_buffer_max_bytes = 1 << 18;
// Empties the buffer and gives it `bytes` (whole frames, at most the maximum) of room.
void sound_buffer_reset(int bytes);
int sound_buffer_bytes();

// The host's audio thread: fills out[0..length) with what the buffer holds
// and silence for the rest.
void sound_buffer_play(std::uint8_t* out, int length);
// The same bytes, but left in the buffer: what comes next, for a fade.
void sound_buffer_peek(std::uint8_t* out, int length);

int sound_buffer_free_bytes();
SoundRun sound_buffer_next_run();
void sound_buffer_commit(int count);
void sound_buffer_stop_stream();
std::int64_t sound_buffer_starved_frames();
std::int64_t sound_buffer_played_frames();
