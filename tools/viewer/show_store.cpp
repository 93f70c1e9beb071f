/*
 * Lays out and serves one block of memory: header, table of part offsets, tape, then the blocks
 * holding the parts. The layout follows from the frame rate alone, so the writer and a reader in
 * another process agree on it. The single writer fills in data first and then raises a counter
 * with a release store; readers load that counter with acquire before touching what it covers.
 * Published snapshots are not rewritten, so they can be read without a lock while the run goes on.
 */
#include "tools/viewer/show_store.h"

#include <atomic>
#include <cstring>

#include "scenes/schedule.h"
#include "tools/common/show_times.h"
#include "tools/viewer/carried_state.h"

namespace {

constexpr std::uint64_t store_magic = 0x31726f7473766462;  // "bdvstor1"
constexpr std::int64_t block_alignment = 64;
constexpr std::int64_t section_alignment = 4096;

// For sizes of 0 and up: with an alignment of 64, 100 becomes 128 and 128 stays 128.
std::int64_t round_up(std::int64_t bytes, std::int64_t alignment)
{
    return (bytes + alignment - 1) / alignment * alignment;
}

StoreHeader& header_of(ShowStore store)
{
    return *reinterpret_cast<StoreHeader*>(store.base);
}

// One row per snapshot with carried_part_count entries, each an offset from the store's base.
std::int64_t* table_of(ShowStore store)
{
    return reinterpret_cast<std::int64_t*>(store.base + header_of(store).table_offset);
}

std::int64_t load(const std::int64_t& value)
{
    // atomic_ref needs a non-const object here, hence the cast; the value is only read. The
    // acquire pairs with the release in publish.
    return std::atomic_ref<std::int64_t>(const_cast<std::int64_t&>(value)).load(std::memory_order_acquire);
}

void publish(std::int64_t& value, std::int64_t now)
{
    std::atomic_ref<std::int64_t>(value).store(now, std::memory_order_release);
}

void set_outcome(ShowStore store, StoreOutcome outcome)
{
    std::atomic_ref<std::int32_t>(header_of(store).outcome)
        .store(static_cast<std::int32_t>(outcome), std::memory_order_release);
}

// The layout for N frames a second, offsets from the base.
StoreHeader layout(int frames_per_second)
{
    StoreHeader h{};
    h.magic = store_magic;
    h.frames_per_second = frames_per_second;
    h.frame_count = clock_frame_count(frames_per_second);
    h.snapshot_spacing = snapshot_spacing(frames_per_second);
    // Rounded up, since a last, shorter stretch also begins with a snapshot: 250 frames at a
    // spacing of 120 need three, before frames 0, 120 and 240.
    h.snapshot_count = (h.frame_count + h.snapshot_spacing - 1) / h.snapshot_spacing;
    h.tape_capacity = h.frame_count * tape_frequency / frames_per_second;
    h.table_offset = round_up(sizeof(StoreHeader), block_alignment);
    h.tape_offset =
        round_up(h.table_offset + h.snapshot_count * carried_part_count * std::int64_t{sizeof(std::int64_t)},
                 section_alignment);
    // A sample frame takes 4 bytes, two channels of 16 bits.
    h.block_offset = round_up(h.tape_offset + h.tape_capacity * 4, section_alignment);
    std::int64_t every_part = 0;
    // Room for the worst case, in which no part is ever shared between snapshots.
    for (const CarriedPart& part : carried_parts) every_part += round_up(part.size, block_alignment);
    h.block_capacity = h.snapshot_count * every_part;
    h.total_bytes = h.block_offset + h.block_capacity;
    return h;
}

}  // namespace

std::int64_t snapshot_spacing(int frames_per_second)
{
    constexpr std::int64_t seconds = 2;
    return seconds * frames_per_second;
}

std::int64_t clock_frame_count(int frames_per_second)
{
    return frame_range(frames_per_second, 0, show_end).end;
}

std::int64_t store_bytes(int frames_per_second)
{
    return layout(frames_per_second).total_bytes;
}

ShowStore store_init(void* memory, int frames_per_second)
{
    const ShowStore store{static_cast<std::uint8_t*>(memory)};
    // The fields that layout does not set are zero, so the counters start at 0 and the outcome at
    // running.
    header_of(store) = layout(frames_per_second);
    return store;
}

ShowStore store_open(void* memory, std::int64_t bytes)
{
    if (memory == nullptr || bytes < static_cast<std::int64_t>(sizeof(StoreHeader))) return {nullptr};
    const ShowStore store{static_cast<std::uint8_t*>(memory)};
    const StoreHeader& h = header_of(store);
    // The rate is checked before layout is called, because layout divides by it.
    if (h.magic != store_magic || h.frames_per_second < 1 || h.frames_per_second > max_frames_per_second)
        return {nullptr};
    // Computing the layout again from the rate turns away a store whose total size differs from
    // this program's. The memory itself may be longer than the store.
    const StoreHeader expected = layout(static_cast<int>(h.frames_per_second));
    if (h.total_bytes != expected.total_bytes || h.total_bytes > bytes) return {nullptr};
    return store;
}

const StoreHeader& store_header(ShowStore store)
{
    return header_of(store);
}

// Works only in index order: the row before must be filled in, and blocks_used must cover the
// blocks written so far. It is read plainly because the writer alone changes it.
void store_put_snapshot(ShowStore store, std::int64_t index)
{
    StoreHeader& h = header_of(store);
    std::int64_t* entry = table_of(store) + index * carried_part_count;
    std::int64_t used = h.blocks_used;
    for (int part = 0; part < carried_part_count; ++part) {
        // Copied to the next free block, which is kept only if it differs
        // from the previous snapshot's.
        const std::int64_t offset = h.block_offset + used;
        const std::size_t size = static_cast<std::size_t>(carried_parts[part].size);
        save_carried_part(part, store.base + offset);
        // The same part one row earlier. That entry may itself point to an older block, so a part
        // that stays the same from snapshot 0 to 2 has one offset in all three rows.
        const std::int64_t previous = index > 0 ? entry[part - carried_part_count] : 0;
        if (index > 0 && std::memcmp(store.base + previous, store.base + offset, size) == 0) {
            // used does not move on, so the next block written goes over this copy.
            entry[part] = previous;
        } else {
            entry[part] = offset;
            used += round_up(carried_parts[part].size, block_alignment);
        }
    }
    publish(h.blocks_used, used);
    // Raised last: a reader that sees index + 1 also sees the row and the blocks it points to.
    publish(h.snapshots_ready, index + 1);
}

std::int16_t* store_tape(ShowStore store)
{
    if (store.base == nullptr) return nullptr;
    return reinterpret_cast<std::int16_t*>(store.base + header_of(store).tape_offset);
}

void store_publish_progress(ShowStore store, std::int64_t frames, std::int64_t tape)
{
    StoreHeader& h = header_of(store);
    // The tape goes first, so a reader that has loaded a frame count finds at least those frames'
    // sound ready.
    publish(h.tape_ready, tape);
    publish(h.frames_ready, frames);
}

void store_finish(ShowStore store)
{
    set_outcome(store, StoreOutcome::complete);
}

void store_fail(ShowStore store, const char* why)
{
    StoreHeader& h = header_of(store);
    // Copies at most 195 characters; the last byte stays zero from store_init and ends a longer
    // text. The text is written before the outcome, so a reader that sees failed can read it.
    std::strncpy(h.why, why, sizeof h.why - 1);
    set_outcome(store, StoreOutcome::failed);
}

std::int64_t store_snapshots_ready(ShowStore store)
{
    return store.base == nullptr ? 0 : load(header_of(store).snapshots_ready);
}

std::int64_t store_frames_ready(ShowStore store)
{
    return store.base == nullptr ? 0 : load(header_of(store).frames_ready);
}

std::int64_t store_tape_ready(ShowStore store)
{
    return store.base == nullptr ? 0 : load(header_of(store).tape_ready);
}

StoreOutcome store_outcome(ShowStore store)
{
    // No store counts as failed, not as running, so nobody waits for it.
    if (store.base == nullptr) return StoreOutcome::failed;
    return static_cast<StoreOutcome>(
        std::atomic_ref<std::int32_t>(header_of(store).outcome).load(std::memory_order_acquire));
}

void store_restore_snapshot(ShowStore store, std::int64_t index)
{
    for (int part = 0; part < carried_part_count; ++part)
        restore_carried_part(part, store.base + store_part_offset(store, index, part));
}

std::int64_t store_part_offset(ShowStore store, std::int64_t index, int part)
{
    // A plain read, valid once store_snapshots_ready has returned more than index.
    return table_of(store)[index * carried_part_count + part];
}

std::int64_t store_bytes_used(ShowStore store)
{
    const StoreHeader& h = header_of(store);
    return h.tape_offset + load(h.tape_ready) * 4 + load(h.blocks_used);
}
