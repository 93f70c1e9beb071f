// The sound output in the page: Web Audio. The page's turns take from the
// sound card's buffer only what keeps a short lead of sound queued on the
// AudioContext's timeline, so the card drains at the rate it plays, as a
// real card's DMA does, and the music's refills (IRQ 0) stay in step.
//
// Why not an AudioWorklet: it runs on the audio thread, which can read the
// card's buffer in the program's memory only through a SharedArrayBuffer,
// and browsers give those only to cross-origin isolated pages (COOP/COEP
// headers), not to a page on any static host; copying to it by messages
// would come from the page's turns anyway.
//
// Browsers start audio only after a user gesture: the page's first screen
// waits for one and starts the context with it (page/sound.js).
#include "platform/web/sound_card_output.h"

#include <emscripten.h>

#include <cstdint>

#include "platform/pc/sound_card_buffer.h"
#include "platform/pc/sound_card_playback.h"
#include "platform/web/web_host.h"

namespace {

constexpr int lead_ms = 120;  // sound queued ahead of what plays
constexpr int bytes_per_frame = 4;
constexpr int chunk_frames = 2048;

bool open = false;
bool started = false;
alignas(4) std::uint8_t chunk[chunk_frames * bytes_per_frame];  // read as 16-bit samples

EM_JS(int, page_audio_present, (), { return (typeof AudioContext != "undefined") ? 1 : 0; });
EM_JS(int, page_audio_open, (int frequency),
      { return Module.brondavoAudioOpen ? Module.brondavoAudioOpen(frequency) : 0; });
EM_JS(void, page_audio_close, (), {
    if (Module.brondavoAudioClose) Module.brondavoAudioClose();
});
// Frames wanted now to keep `lead` ms queued; 0 while the context is not running.
EM_JS(int, page_audio_wanted, (int lead),
      { return Module.brondavoAudioWanted ? Module.brondavoAudioWanted(lead) : 0; });
EM_JS(void, page_audio_queue, (const void* samples, int frames), {
    if (Module.brondavoAudioQueue) Module.brondavoAudioQueue(samples, frames);
});

bool present()
{
    return page_audio_present() != 0;
}

bool open_output(int frequency, int* period_frames)
{
    if (page_audio_open(frequency) == 0) return false;
    open = true;
    started = false;
    *period_frames = chunk_frames;
    return true;
}

void start()
{
    started = true;
}

void close_output()
{
    if (!open) return;
    page_audio_close();
    open = false;
    started = false;
}

bool is_open()
{
    return open;
}

const char* error()
{
    return "this browser has no Web Audio";
}

}  // namespace

constinit const SoundOutput web_sound_output = {
    .present = present,
    .open = open_output,
    .start = start,
    .close = close_output,
    .is_open = is_open,
    .error = error,
};

void feed_sound_output()
{
    if (!open || !started) return;
    int wanted = page_audio_wanted(lead_ms);
    while (wanted > 0) {
        const int held = (sound_buffer_bytes() - sound_buffer_free_bytes()) / bytes_per_frame;
        int frames = wanted < held ? wanted : held;
        if (frames > chunk_frames) frames = chunk_frames;
        if (frames <= 0) return;
        sound_card_play(chunk, frames * bytes_per_frame);
        page_audio_queue(chunk, frames);
        wanted -= frames;
    }
}
