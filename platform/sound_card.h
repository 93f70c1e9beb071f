// The stand-in PC's sound card: 16-bit stereo output through the host's
// sound device. Its buffer is filled by whoever drives it (the music's timer
// interrupt) and drained by the host's audio thread, as a Sound Blaster's DMA
// buffer is drained by the card. The two share only the buffer's positions,
// which are atomic.
#pragma once

#include <cstdint>

constexpr int sound_card_bytes_per_frame = 4;  // 16-bit left, 16-bit right

// True when the host can open an output device now (the card "answers").
bool sound_card_present();

// Opens the device at `frequency` Hz with a buffer of `buffer_bytes` (whole
// frames) and starts it; it plays silence until sound is written. False,
// with the reason in sound_card_error(), if no device can be opened.
bool sound_card_open(int frequency, int buffer_bytes);
void sound_card_close();  // safe when not open
const char* sound_card_error();

// Room in the buffer, in bytes (whole frames); 0 when not open.
int sound_card_free_bytes();
// Where the next `count` bytes go: the free space is handed out in at most
// two runs (the buffer wraps). Fill them, then commit what was written.
struct SoundRun {
    std::uint8_t* bytes;
    int count;
};
SoundRun sound_card_next_run();
void sound_card_commit(int count);

// Once stopped, the device playing silence is no longer a gap in the sound.
void sound_card_stop_stream();
// Frames of silence the device had to play because the buffer ran dry
// between the first write and sound_card_stop_stream; 0 for unbroken sound.
std::int64_t sound_card_starved_frames();
std::int64_t sound_card_played_frames();  // frames of written sound played since open
