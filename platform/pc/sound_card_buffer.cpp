/*
 * Bytes pass from a writer to a reader through a fixed array used as a ring. The writer asks for
 * the next contiguous run, fills it and commits it; the reader copies bytes out and then moves its
 * own position on. Both positions only grow between resets and are taken modulo the ring size at
 * each access, so their difference is the bytes held, and a full ring differs from an empty one.
 */
#include "platform/pc/sound_card_buffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

alignas(64) std::uint8_t ring[sound_buffer_max_bytes];
int ring_bytes = 0;
std::atomic<std::int64_t> written{0};
std::atomic<std::int64_t> consumed{0};
std::atomic<bool> streaming{false};
std::atomic<std::int64_t> starved_frames{0};
std::atomic<std::int64_t> played_frames{0};

// Copies what the buffer holds, up to `length`, into `out` and silence for
// the rest; returns the bytes copied.
int copy_out(std::uint8_t* out, int length)
{
    if (ring_bytes <= 0) {  // a probe's device: nothing is ever written to it
        std::memset(out, 0, static_cast<size_t>(length));
        return 0;
    }
    const std::int64_t read_at = consumed.load(std::memory_order_relaxed);
    // Acquire pairs with the release in sound_buffer_commit: the bytes counted here are already in
    // the ring.
    const std::int64_t available = written.load(std::memory_order_acquire) - read_at;
    const int take = static_cast<int>(std::min<std::int64_t>(length, available));
    const int start = static_cast<int>(read_at % ring_bytes);
    // Splits the copy at the ring's end: in a ring of 16 bytes, start 12 and take 8 give 4 bytes
    // from the end and 4 from the beginning.
    const int first = std::min(take, ring_bytes - start);
    std::memcpy(out, ring + start, static_cast<size_t>(first));
    std::memcpy(out + first, ring, static_cast<size_t>(take - first));
    std::memset(out + take, 0, static_cast<size_t>(length - take));
    return take;
}

}  // namespace

void sound_buffer_reset(int bytes)
{
    written.store(0);
    consumed.store(0);
    streaming.store(false);
    starved_frames.store(0);
    played_frames.store(0);
    // Rounds down to whole frames but keeps at least one, so the modulo by ring_bytes has a
    // divisor.
    ring_bytes = std::clamp(bytes / sound_card_bytes_per_frame * sound_card_bytes_per_frame,
                            sound_card_bytes_per_frame, sound_buffer_max_bytes);
}

int sound_buffer_bytes()
{
    return ring_bytes;
}

void sound_buffer_peek(std::uint8_t* out, int length)
{
    copy_out(out, length);
}

void sound_buffer_play(std::uint8_t* out, int length)
{
    const int take = copy_out(out, length);
    if (ring_bytes <= 0) return;
    // Released only after the copy, so the writer cannot reuse these bytes while they are being
    // read.
    consumed.store(consumed.load(std::memory_order_relaxed) + take, std::memory_order_release);
    played_frames.fetch_add(take / sound_card_bytes_per_frame, std::memory_order_relaxed);
    // Silence before the first commit or after the stream stops is not counted as starvation.
    if (take < length && streaming.load(std::memory_order_acquire))
        starved_frames.fetch_add((length - take) / sound_card_bytes_per_frame, std::memory_order_relaxed);
}

int sound_buffer_free_bytes()
{
    const std::int64_t held =
        written.load(std::memory_order_relaxed) - consumed.load(std::memory_order_acquire);
    return ring_bytes - static_cast<int>(held);
}

SoundRun sound_buffer_next_run()
{
    const int free_bytes = sound_buffer_free_bytes();
    if (free_bytes <= 0) return SoundRun{ring, 0};
    const int start = static_cast<int>(written.load(std::memory_order_relaxed) % ring_bytes);
    // The run ends at the ring's end; free space that wraps takes a second run and commit.
    return SoundRun{ring + start, std::min(free_bytes, ring_bytes - start)};
}

void sound_buffer_commit(int count)
{
    if (count <= 0) return;
    count = std::min(count, sound_buffer_free_bytes());
    written.store(written.load(std::memory_order_relaxed) + count, std::memory_order_release);
    streaming.store(true, std::memory_order_release);
}

void sound_buffer_stop_stream()
{
    streaming.store(false, std::memory_order_release);
}

std::int64_t sound_buffer_starved_frames()
{
    return starved_frames.load();
}
std::int64_t sound_buffer_played_frames()
{
    return played_frames.load();
}
