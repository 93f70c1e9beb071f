// The reference run's store, one block of memory that two machines share:
// a header with progress counters, one snapshot of the carried state every
// two seconds of show time (the first the state before frame 0), and the
// tape, the show's sound at the clock's pace. A snapshot keeps a part only
// when it differs from the previous snapshot's, and shares the earlier block
// otherwise. One writer (the reference run) publishes with release stores,
// any reader sees only what is published; nothing in it is a pointer, so
// it works at any address in any process.
#pragma once

#include <cstdint>

// Frames from one snapshot to the next for N frames a second: two seconds'
// worth, which a seek draws at most.
std::int64_t snapshot_spacing(int frames_per_second);
constexpr int tape_frequency = 44100;  // stereo 16-bit sample frames a second

enum class StoreOutcome : std::int32_t { running, complete, failed };

struct StoreHeader {
    std::uint64_t magic;
    std::int64_t total_bytes;
    std::int64_t frames_per_second;
    std::int64_t frame_count;       // frames of the clock before the show's end
    std::int64_t snapshot_spacing;  // frames from one snapshot to the next
    std::int64_t snapshot_count;
    std::int64_t tape_capacity;  // sample frames of the whole show
    std::int64_t table_offset, tape_offset, block_offset, block_capacity;
    // Published progress, read and written only as atomics.
    std::int64_t blocks_used;
    std::int64_t snapshots_ready;
    std::int64_t frames_ready;
    std::int64_t tape_ready;
    std::int32_t outcome;
    char why[196];
};

// The frames of a clock of N frames a second before the show's end.
std::int64_t clock_frame_count(int frames_per_second);

struct ShowStore {
    std::uint8_t* base;  // nullptr: no store, nothing ready
};

// The bytes a store for a clock of N frames a second needs (room for every
// part of every snapshot; pages never written cost nothing).
std::int64_t store_bytes(int frames_per_second);
// Lays a store out in `memory` (store_bytes long, zero-filled).
ShowStore store_init(void* memory, int frames_per_second);
// A store laid out by store_init, possibly in another process; {nullptr}
// when `memory` does not hold one of `bytes`.
ShowStore store_open(void* memory, std::int64_t bytes);

const StoreHeader& store_header(ShowStore store);

// The writer's side. The program's current state as snapshot `index`
// (taken in order, before frame index * spacing), then published.
void store_put_snapshot(ShowStore store, std::int64_t index);
std::int16_t* store_tape(ShowStore store);
// Frames 0..frames-1 drawn and their sound up to sample frame `tape` mixed.
void store_publish_progress(ShowStore store, std::int64_t frames, std::int64_t tape);
void store_finish(ShowStore store);
void store_fail(ShowStore store, const char* why);

// The reader's side.
std::int64_t store_snapshots_ready(ShowStore store);
std::int64_t store_frames_ready(ShowStore store);
std::int64_t store_tape_ready(ShowStore store);
StoreOutcome store_outcome(ShowStore store);
// Puts snapshot `index` (< store_snapshots_ready) back into the program.
void store_restore_snapshot(ShowStore store, std::int64_t index);
// Where part `part` of snapshot `index` is kept, from the store's base.
std::int64_t store_part_offset(ShowStore store, std::int64_t index, int part);
// The bytes written so far: header, table, tape and blocks.
std::int64_t store_bytes_used(ShowStore store);
