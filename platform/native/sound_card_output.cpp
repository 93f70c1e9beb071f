// The native host's sound output: an SDL audio device whose callback takes
// each period from the sound card's buffer.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/native/native_host.h"
#include "platform/native/signals_blocked.h"
#include "platform/pc/sound_card_playback.h"

namespace {

// SDL takes the device's sound in periods, here about 23 ms at 44.1 kHz. A
// power of two: SDL 2.26 writes past its own buffer with other sizes when
// it may change the period.
constexpr int device_period_frames = 1024;

// SDL 2.26 asks PulseAudio (or PipeWire's server for it) for a buffer of one
// period, 23 ms: on a busy machine SDL's thread may wait longer than that
// for a CPU, and the server then plays silence and skips what came late.
// libpulse takes a client's own buffer length from PULSE_LATENCY_MSEC, the
// one way to ask through SDL: about what the card's own 16,000-byte buffer
// holds. The period stays as it is, and so do the card's buffer and how far
// the mixer runs ahead of the show. A user's own setting wins.
constexpr const char* server_buffer_ms = "90";

SDL_AudioDeviceID device = 0;
// The probe's device, opened paused and kept for the open that follows:
// closing it would wait for SDL's thread to play out a period, and
// quitting SDL's audio would wait for its device-watching thread.
SDL_AudioDeviceID probed = 0;
SDL_AudioSpec probed_format{};
bool audio_started = false;
char error_text[256] = "";

// Once, on the program's thread, before the first stream is made.
void ask_for_server_buffer()
{
    static bool asked = false;
    if (asked) return;
    asked = true;
    setenv("PULSE_LATENCY_MSEC", server_buffer_ms, 0);
}

void set_error(const char* what)
{
    std::snprintf(error_text, sizeof error_text, "%s: %s", what, SDL_GetError());
}

// SDL's audio thread.
void play_period(void*, Uint8* out, int length)
{
    sound_card_play(out, length);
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
    return started_without_signals(
        [&] { return SDL_OpenAudioDevice(nullptr, 0, &wanted, obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE); });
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

bool start_audio()
{
    if (!audio_started) audio_started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audio_started;
}

void stop_audio()
{
    if (audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started = false;
}

// The card's usual rate, which the probe opens the device at.
constexpr int probe_frequency = 44100;

// Absent, the reason is error()'s.
bool present()
{
    if (device != 0 || probed != 0) return true;
    ask_for_server_buffer();
    const QuietStderr quiet;
    if (!start_audio()) {
        set_error("SDL audio");
        return false;
    }
    probed = open_device(wanted_format(probe_frequency), &probed_format);
    if (probed == 0) set_error("SDL audio device");
    return probed != 0;
}

bool open_output(int frequency, int* period_frames)
{
    ask_for_server_buffer();
    if (!start_audio()) {
        set_error("SDL audio");
        return false;
    }
    SDL_AudioSpec obtained = probed_format;
    if (probed != 0 && frequency == probe_frequency) {
        device = probed;
    } else {
        if (probed != 0) SDL_CloseAudioDevice(probed);
        device = open_device(wanted_format(frequency), &obtained);
    }
    probed = 0;
    if (device == 0) {
        set_error("SDL audio device");
        stop_audio();
        return false;
    }
    *period_frames = obtained.samples;
    return true;
}

void start()
{
    if (device != 0) SDL_PauseAudioDevice(device, 0);
}

void close_output()
{
    if (device == 0) return;
    SDL_CloseAudioDevice(device);  // waits for the callback to return
    device = 0;
    stop_audio();
}

bool is_open()
{
    return device != 0;
}

const char* error()
{
    return error_text;
}

}  // namespace

constinit const SoundOutput native_sound_output = {
    .present = present,
    .open = open_output,
    .start = start,
    .close = close_output,
    .is_open = is_open,
    .error = error,
};
