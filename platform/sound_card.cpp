// The stand-in sound card: a ring buffer between the music's update (the
// one writer) and SDL's audio callback (the one reader). Only the two
// running positions are shared, as atomics, so neither side ever waits.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/sound_card.h"

namespace {

// SDL takes the device's sound in periods, here about 23 ms at 44.1 kHz. A
// power of two: SDL 2.26 writes past its own buffer with other sizes when
// it may change the period.
constexpr int device_period_frames = 1024;
constexpr int max_buffer_bytes = 1 << 18;

alignas(64) std::uint8_t ring[max_buffer_bytes];
int ring_bytes = 0;
std::atomic<std::int64_t> written{0};
std::atomic<std::int64_t> consumed{0};
std::atomic<bool> streaming{false};
std::atomic<std::int64_t> starved_frames{0};
std::atomic<std::int64_t> played_frames{0};

SDL_AudioDeviceID device = 0;
char error_text[256] = "";

void set_error(const char* what)
{
    std::snprintf(error_text, sizeof error_text, "%s: %s", what, SDL_GetError());
}

// SDL's audio thread: take what the buffer holds, play silence for the rest.
void play_period(void*, Uint8* out, int length)
{
    if (ring_bytes <= 0) {  // a probe's device: nothing is ever written to it
        std::memset(out, 0, static_cast<size_t>(length));
        return;
    }
    const std::int64_t read_at = consumed.load(std::memory_order_relaxed);
    const std::int64_t available = written.load(std::memory_order_acquire) - read_at;
    const int take = static_cast<int>(std::min<std::int64_t>(length, available));
    const int start = static_cast<int>(read_at % ring_bytes);
    const int first = std::min(take, ring_bytes - start);
    std::memcpy(out, ring + start, static_cast<size_t>(first));
    std::memcpy(out + first, ring, static_cast<size_t>(take - first));
    consumed.store(read_at + take, std::memory_order_release);
    std::memset(out + take, 0, static_cast<size_t>(length - take));
    played_frames.fetch_add(take / sound_card_bytes_per_frame, std::memory_order_relaxed);
    if (take < length && streaming.load(std::memory_order_acquire))
        starved_frames.fetch_add((length - take) / sound_card_bytes_per_frame, std::memory_order_relaxed);
}

SDL_AudioSpec wanted_format(int frequency)
{
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(device_period_frames);
    wanted.callback = play_period;
    return wanted;
}

// SDL's threads take no signals: Ctrl+C and the like reach the main thread.
SDL_AudioDeviceID open_device(SDL_AudioSpec wanted, SDL_AudioSpec* obtained)
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return id;
}

// Standard error muted while a probe runs: on a machine without sound the
// audio libraries complain at length, and not finding a card is no error.
struct QuietStderr {
    int saved = -1;
    QuietStderr()
    {
        std::fflush(stderr);
        const int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_device < 0) return;
        saved = dup(2);
        if (saved >= 0) dup2(null_device, 2);
        close(null_device);
    }
    ~QuietStderr()
    {
        if (saved < 0) return;
        dup2(saved, 2);
        close(saved);
    }
};

}  // namespace

bool sound_card_present()
{
    if (device != 0) return true;
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = open_device(wanted_format(44100), &obtained);
    if (id != 0) SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return id != 0;
}

bool sound_card_open(int frequency, int buffer_bytes)
{
    if (device != 0) sound_card_close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        set_error("SDL audio");
        return false;
    }
    SDL_AudioSpec obtained{};
    written.store(0);
    consumed.store(0);
    streaming.store(false);
    starved_frames.store(0);
    played_frames.store(0);
    // The card's buffer, plus room for the period SDL takes at once: a real
    // card drains its buffer sample by sample, SDL a whole period in one go.
    ring_bytes = std::clamp(buffer_bytes / sound_card_bytes_per_frame * sound_card_bytes_per_frame,
                            sound_card_bytes_per_frame, max_buffer_bytes / 2);
    device = open_device(wanted_format(frequency), &obtained);
    if (device == 0) {
        set_error("SDL audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    ring_bytes = std::min(ring_bytes + obtained.samples * sound_card_bytes_per_frame, max_buffer_bytes);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void sound_card_close()
{
    if (device == 0) return;
    SDL_CloseAudioDevice(device);  // waits for the callback to return
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* sound_card_error()
{
    return error_text;
}

int sound_card_free_bytes()
{
    if (device == 0) return 0;
    const std::int64_t held =
        written.load(std::memory_order_relaxed) - consumed.load(std::memory_order_acquire);
    return ring_bytes - static_cast<int>(held);
}

SoundRun sound_card_next_run()
{
    const int free_bytes = sound_card_free_bytes();
    if (free_bytes <= 0) return SoundRun{ring, 0};
    const int start = static_cast<int>(written.load(std::memory_order_relaxed) % ring_bytes);
    return SoundRun{ring + start, std::min(free_bytes, ring_bytes - start)};
}

void sound_card_commit(int count)
{
    if (device == 0 || count <= 0) return;
    count = std::min(count, sound_card_free_bytes());
    written.store(written.load(std::memory_order_relaxed) + count, std::memory_order_release);
    streaming.store(true, std::memory_order_release);
}

void sound_card_stop_stream()
{
    streaming.store(false, std::memory_order_release);
}

std::int64_t sound_card_starved_frames()
{
    return starved_frames.load();
}
std::int64_t sound_card_played_frames()
{
    return played_frames.load();
}
