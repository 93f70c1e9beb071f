// A period is the continuation of what was heard before, faded into what is
// heard now over the first card_fade_ms when the two differ: the buffer's
// next bytes are peeked before it is drained, the tape's read where it
// left off, so a stop or a jump never cuts a wave in the middle.
#include "platform/pc/sound_card_playback.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/pc/pc_time.h"
#include "platform/pc/sound_card_buffer.h"
#include "platform/pc_timer.h"
#include "platform/show_machine.h"

namespace {

constexpr int chunk_frames = 2048;

enum class Heard { silence, buffer, tape };

// Set by the program's thread, read once a period.
struct Control {
    int divisor = 1;
    bool tape = false;
    std::uint64_t generation = 0;  // a new tape start
    std::int64_t anchor_sample = 0;
    std::int64_t anchor_count = 0;
    int frequency = 44100;
};
std::mutex lock;
Control control;
std::atomic<bool> changed{false};  // anything was ever set: the plain path no more

// The audio thread's own: what it heard last, and where.
Heard heard = Heard::buffer;
std::int64_t tape_position = 0;
std::uint64_t seen_generation = 0;
int drain_remainder = 0;  // frames of the slowed drain not yet whole
// A running fade: what would have followed the sound heard before,
// captured whole when the fade starts, and how much of it is played.
constexpr int max_fade_frames = 4096;
bool fading = false;
int fade_done = 0;
alignas(64) std::int16_t before[max_fade_frames * 2];

alignas(64) std::int16_t now[chunk_frames * 2];
alignas(64) std::uint8_t drained[chunk_frames * 4];

Control read_control()
{
    const std::lock_guard<std::mutex> held(lock);
    return control;
}

void read_tape(std::int64_t from, int frames, std::int16_t* out)
{
    std::memset(out, 0, static_cast<std::size_t>(frames) * 4);
    const ShowMachine* machine = show_machine();
    if (machine == nullptr || from < 0) return;
    const std::int16_t* tape = nullptr;
    const std::int64_t ready = machine->tape_samples(&tape);
    const std::int64_t end = std::min<std::int64_t>(from + frames, ready);
    if (tape == nullptr || end <= from) return;
    std::memcpy(out, tape + from * 2, static_cast<std::size_t>(end - from) * 4);
}

void source(Heard kind, std::int64_t position, int frames, std::int16_t* out)
{
    if (kind == Heard::buffer)
        sound_buffer_peek(reinterpret_cast<std::uint8_t*>(out), frames * 4);
    else if (kind == Heard::tape)
        read_tape(position, frames, out);
    else
        std::memset(out, 0, static_cast<std::size_t>(frames) * 4);
}

// Where a tape start heard now begins: its sample, moved on by the PC time
// run since (a period comes up to one device period after the start).
std::int64_t tape_start(const Control& c)
{
    const std::int64_t run = std::max<std::int64_t>(pc_time_now() - c.anchor_count, 0);
    return c.anchor_sample + run * c.frequency / pc_timer_hz;
}

void play_chunk(std::uint8_t* out, int frames)
{
    const Control c = read_control();
    const int fade_frames = std::clamp(c.frequency * card_fade_ms / 1000, 1, max_fade_frames);
    const Heard next = c.divisor != 1 ? Heard::silence : c.tape ? Heard::tape : Heard::buffer;
    std::int64_t position = tape_position;
    if (c.generation != seen_generation) {
        seen_generation = c.generation;
        position = tape_start(c);
    }
    if (next != heard || (next == Heard::tape && position != tape_position)) {
        source(heard, tape_position, fade_frames, before);  // the buffer's before it drains
        fading = true;
        fade_done = 0;
    }
    tape_position = position;

    // The buffer drains at the card's pace whatever is heard.
    int drain = 0;
    if (c.divisor > 0) {
        drain = (frames + drain_remainder) / c.divisor;
        drain_remainder = (frames + drain_remainder) % c.divisor;
    }
    sound_buffer_play(drained, drain * 4);
    if (next == Heard::buffer)
        std::memcpy(now, drained, static_cast<std::size_t>(frames) * 4);
    else
        source(next, tape_position, frames, now);

    if (next == Heard::tape) tape_position += frames;
    heard = next;
    for (int i = 0; fading && i < frames; ++i, ++fade_done) {
        if (fade_done == fade_frames) {
            fading = false;
            break;
        }
        for (int channel = 0; channel < 2; ++channel) {
            std::int16_t& sample = now[i * 2 + channel];
            const int old = before[fade_done * 2 + channel];
            sample = static_cast<std::int16_t>((old * (fade_frames - fade_done) + sample * fade_done) /
                                               fade_frames);
        }
    }
    std::memcpy(out, now, static_cast<std::size_t>(frames) * 4);
}

}  // namespace

void sound_card_play(std::uint8_t* out, int length)
{
    if (!changed.load(std::memory_order_acquire)) {
        sound_buffer_play(out, length);
        return;
    }
    const int frames = length / 4;
    for (int done = 0; done < frames;) {
        const int n = std::min(chunk_frames, frames - done);
        play_chunk(out + done * 4, n);
        done += n;
    }
    std::memset(out + frames * 4, 0, static_cast<std::size_t>(length - frames * 4));
}

void card_set_pace(int divisor)
{
    const std::lock_guard<std::mutex> held(lock);
    control.divisor = std::max(divisor, 0);
    changed.store(true, std::memory_order_release);
}

void card_play_tape(std::int64_t sample, std::int64_t pc_count)
{
    const ShowMachine* machine = show_machine();
    const std::lock_guard<std::mutex> held(lock);
    control.tape = machine != nullptr && machine->mix_frequency == control.frequency;
    ++control.generation;
    control.anchor_sample = sample;
    control.anchor_count = pc_count;
    changed.store(true, std::memory_order_release);
}

void card_set_frequency(int hz)
{
    const std::lock_guard<std::mutex> held(lock);
    control.frequency = hz > 0 ? hz : 44100;
}

void card_playback_forget()
{
    const std::lock_guard<std::mutex> held(lock);
    control = Control{};
    changed.store(false, std::memory_order_release);
    heard = Heard::buffer;
    tape_position = 0;
    seen_generation = 0;
    drain_remainder = 0;
    fading = false;
    fade_done = 0;
}
