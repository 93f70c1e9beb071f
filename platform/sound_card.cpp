// The stand-in sound card: its buffer, drained by the host's sound output as
// a Sound Blaster's DMA buffer is drained by the card.
#include "platform/sound_card.h"

#include <algorithm>

#include "platform/pc/lifecycle.h"
#include "platform/pc/show_clock.h"
#include "platform/pc/sound_card_buffer.h"
#include "platform/pc/sound_card_playback.h"

bool sound_card_present()
{
    if (host().sound->present()) return true;
    show_clock_no_sound(host().sound->error());
    return false;
}

bool sound_card_open(int frequency, int buffer_bytes)
{
    if (host().sound->is_open()) sound_card_close();
    // The card's buffer, plus room for the period the device takes at once: a
    // real card drains its buffer sample by sample, the host a whole period in one go.
    const int card_bytes = std::clamp(buffer_bytes / sound_card_bytes_per_frame * sound_card_bytes_per_frame,
                                      sound_card_bytes_per_frame, sound_buffer_max_bytes / 2);
    sound_buffer_reset(card_bytes);
    int period_frames = 0;
    if (!host().sound->open(frequency, &period_frames)) return false;
    card_set_frequency(frequency);
    sound_buffer_reset(
        std::min(card_bytes + period_frames * sound_card_bytes_per_frame, sound_buffer_max_bytes));
    host().sound->start();
    return true;
}

void sound_card_close()
{
    host().sound->close();
}

const char* sound_card_error()
{
    return host().sound->error();
}

int sound_card_free_bytes()
{
    return host().sound->is_open() ? sound_buffer_free_bytes() : 0;
}

SoundRun sound_card_next_run()
{
    if (!host().sound->is_open()) return SoundRun{nullptr, 0};
    return sound_buffer_next_run();
}

void sound_card_commit(int count)
{
    if (host().sound->is_open()) sound_buffer_commit(count);
}

void sound_card_stop_stream()
{
    sound_buffer_stop_stream();
}

std::int64_t sound_card_starved_frames()
{
    return sound_buffer_starved_frames();
}
std::int64_t sound_card_played_frames()
{
    return sound_buffer_played_frames();
}
