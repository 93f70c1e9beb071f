// What the sound card plays, period by period, on the host's audio thread.
// Its buffer is drained at PC time's pace: none while the show is paused,
// the slowed rate in slow motion (muted), the device's rate otherwise. From
// the viewer's first jump on, the card plays the show's tape (the reference
// run's sound at the clock's pace, platform/show_machine.h) instead of the
// buffer, which is still drained at the same pace and dropped, so the live
// player never stalls. Every stop, start and jump fades over 5 ms.
#pragma once

#include <cstdint>

// The host's audio thread: the next `length` bytes of 16-bit stereo. Until
// the viewer first changes anything, exactly sound_buffer_play.
void sound_card_play(std::uint8_t* out, int length);

// The program's thread. The card runs at 1/divisor of the device's rate
// (0: stopped); heard only at 1.
void card_set_pace(int divisor);
// From now on (and from the next period on) the tape is heard from
// `sample`, which PC time `pc_count` plays, moved on by the PC time that has
// run since then.
void card_play_tape(std::int64_t sample, std::int64_t pc_count);
// The card's frequency, as it was opened (the tape is heard only at the
// frequency it was mixed at).
void card_set_frequency(int hz);
// Back to the buffer at full rate, nothing heard before (tests).
void card_playback_forget();

constexpr int card_fade_ms = 5;
