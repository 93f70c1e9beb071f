// The store keeps a part of a snapshot only when it changed since the
// previous snapshot, and every snapshot restores exactly what it was given.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/images.h"
#include "music/music_volume.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/sparkle_random.h"
#include "tests/viewer/support/viewer_world.h"
#include "tools/viewer/carried_state.h"

namespace {

// Stands in as the buffer behind the saved_frame pointer, so that saving and restoring carried
// state has memory to read and write.
alignas(64) Pixel own_saved_frame[picture_pixels];

// Gives the part's index in carried_parts, or -1 for an unknown name; the test asserts on that
// before using it as an index.
int part_named(const char* name)
{
    for (int part = 0; part < carried_part_count; ++part)
        if (std::strcmp(carried_parts[part].name, name) == 0) return part;
    return -1;
}

TEST(ShowStore, KeepsOnlyThePartsThatChangedAndRestoresEachSnapshot)
{
    saved_frame = own_saved_frame;
    std::memset(frame, 0, sizeof frame);
    std::memset(sparkle_layer, 0, sizeof sparkle_layer);
    sparkles_placed = 0;
    music_volume = 100;
    const ShowStore store = empty_store(60);
    static std::uint8_t states[3][carried_state_bytes];

    save_carried_state(states[0]);
    store_put_snapshot(store, 0);
    // 320 x 200 = 64000, so this is the first pixel past the visible picture: a change there must
    // be stored too.
    sparkle_layer[64000] = 0x123456;  // in the spare tail
    sparkles_placed = 7;
    save_carried_state(states[1]);
    store_put_snapshot(store, 1);
    store_put_snapshot(store, 2);  // nothing changed
    frame[0] = 1;
    music_volume = 40;
    save_carried_state(states[2]);
    store_put_snapshot(store, 3);

    // Snapshot 1 follows changes to sparkle_layer and sparkles_placed, snapshot 3 changes to frame
    // and music_volume; both counters show up in the part "numbers".
    const struct {
        std::int64_t snapshot;
        const char* part;
        bool shared_with_previous;
    } cases[] = {
        {1, "frame", true},        {1, "sparkle_layer", false}, {1, "numbers", false},
        {1, "saved_frame", true},  {2, "sparkle_layer", true},  {2, "numbers", true},
        {3, "frame", false},       {3, "numbers", false},       {3, "sparkle_layer", true},
        {3, "reveal_layer", true},
    };
    for (const auto& c : cases) {
        const int part = part_named(c.part);
        ASSERT_GE(part, 0) << c.part;
        // Equal offsets mean that both snapshots point at one stored copy of the part.
        EXPECT_EQ(
            store_part_offset(store, c.snapshot, part) == store_part_offset(store, c.snapshot - 1, part),
            c.shared_with_previous)
            << c.part << " in snapshot " << c.snapshot;
    }
    EXPECT_EQ(store_snapshots_ready(store), 4);

    static std::uint8_t restored[carried_state_bytes];
    // The mixed order makes each restore undo a different state: going from 3 to 0 must bring
    // music_volume from 40 back to 100.
    for (const std::int64_t snapshot : {1, 3, 0, 2}) {
        store_restore_snapshot(store, snapshot);
        save_carried_state(restored);
        // Snapshots 1 and 2 were both taken in states[1], snapshot 3 in states[2].
        const int expected = snapshot == 3 ? 2 : snapshot == 0 ? 0 : 1;
        EXPECT_EQ(std::memcmp(restored, states[expected], carried_state_bytes), 0) << "snapshot " << snapshot;
    }
}

TEST(ShowStore, OpensOnlyAStoreLaidOutWhole)
{
    const ShowStore store = empty_store(60);
    const std::int64_t bytes = store_bytes(60);
    EXPECT_EQ(store_open(store.base, bytes).base, store.base);
    EXPECT_EQ(store_open(store.base, bytes - 1).base, nullptr);
    EXPECT_EQ(store_open(nullptr, bytes).base, nullptr);
    static std::uint8_t zeros[4096];
    // Large enough for a read of the first bytes, but store_init never laid it out.
    EXPECT_EQ(store_open(zeros, sizeof zeros).base, nullptr);
    const StoreHeader& h = store_header(store);
    EXPECT_EQ(h.snapshot_spacing, 120);
    // Rounded up, so a last partial stretch has a snapshot too: 121 frames would need (121 + 119)
    // / 120 = 2.
    EXPECT_EQ(h.snapshot_count, (h.frame_count + 119) / 120);
    EXPECT_EQ(store_outcome(store), StoreOutcome::running);
    EXPECT_EQ(store_outcome({nullptr}), StoreOutcome::failed);
}

}  // namespace
