// Seeking is exact by definition: restored to "after frames 0..k-1" and
// drawn, frame k is the bytes of a straight run of the clock from frame 0.
// The targets come in an order that leaves the program's memory holding
// another part of the show before each restore, so a carried state the
// snapshots miss shows as a differing frame.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/show_machine.h"
#include "scenes/scene_values.h"
#include "scenes/schedule.h"
#include "tests/viewer/support/viewer_world.h"
#include "tools/common/show_times.h"
#include "tools/viewer/seek.h"

namespace {

struct Target {
    const char* what;
    std::int64_t k;
};

// Targets across every scene for the N fps clock, in a mixed order:
// forward, back, across scenes, a restart, steps back over snapshot edges.
std::vector<Target> mixed_targets(int n)
{
    const std::int64_t spacing = 2 * n;
    const std::int64_t last = clock_frame_count(n) - 1;
    const std::int64_t scene5 = frame_at(n, scene5_start), scene8 = frame_at(n, scene8_start);
    const std::int64_t sparkles_deep = frame_at(n, scene6_start) - 1;
    // From a snapshot taken in scene 5 while it still cross-fades from
    // saved_frame, which only scene 4 writes.
    const std::int64_t fading_snapshot = (scene5 + spacing - 1) / spacing * spacing;
    return {
        {"scene 5's first frame, over saved_frame", scene5},
        {"the show's last frame", last},
        {"the show's first frame (restart)", 0},
        {"deep in scene 5's sparkles", sparkles_deep},
        {"scene 2, mid reveal", frame_at(n, 150000)},
        {"scene 2, the first band revealed, the others as at the start", frame_at(n, 118000)},
        {"scene 8's first frame, smeared over the last planes frame", scene8},
        {"scene 7's last frame (step back)", scene8 - 1},
        {"scene 4's last frame", scene5 - 1},
        {"scene 5's second frame", scene5 + 1},
        {"scene 4, mid fade, writing saved_frame", frame_at(n, 270000)},
        {"scene 5 cross-fading, after a snapshot", fading_snapshot + 1},
        {"just before a snapshot", 40 * spacing - 1},
        {"at a snapshot", 40 * spacing},
        {"just after a snapshot", 40 * spacing + 1},
        {"scene 6, the tunnel", frame_at(n, 560000)},
        {"scene 3", frame_at(n, 220000)},
        {"scene 1's second frame", 1},
        {"scene 9, the fade", frame_at(n, 880000)},
        {"scene 5, sparkles piling", frame_at(n, 420000)},
        {"one back from there", frame_at(n, 420000) - 1},
        {"scene 8's second frame", scene8 + 1},
    };
}

std::vector<std::int64_t> frames_of(const std::vector<Target>& targets)
{
    std::vector<std::int64_t> ks;
    for (const Target& t : targets) ks.push_back(t.k);
    return ks;
}

bool same_picture(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::string* why)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            *why = "pixel " + std::to_string(i / 3) + " differs";
            return false;
        }
    return true;
}

class SeekEachRate : public testing::TestWithParam<int> {};

TEST_P(SeekEachRate, GivesTheStraightRunsFrameInAnyOrderAndResumesFromIt)
{
    if (!start_real_show()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    const int n = GetParam();
    const std::vector<Target> targets = mixed_targets(n);
    for (const Target& t : targets) {
        if (std::string(t.what).find("cross-fading") != std::string::npos) {
            ASSERT_LT(frame_time(t.k, n), strip_cross_fade_end) << t.what;
        }
    }
    std::vector<std::int64_t> wanted = frames_of(targets);
    for (const Target& t : targets) {
        wanted.push_back(t.k + 1);
        wanted.push_back(t.k + 2);
    }
    const Pictures straight = straight_run(n, wanted);
    const ShowStore store = filled_store(n);
    const ShowMachine& machine = *show_machine();

    for (const Target& target : targets) {
        SCOPED_TRACE(std::string(target.what) + ", frame " + std::to_string(target.k));
        ASSERT_TRUE(seek_before_frame(store, state_before_first_frame(), n, target.k));
        machine.draw_frame(frame_time(target.k, n), 32);
        std::string why;
        ASSERT_TRUE(same_picture(screen_picture(), straight.at(target.k), &why)) << why;
        // Playing on from there is the live show from that state.
        for (std::int64_t next = target.k + 1; next <= target.k + 2 && next < clock_frame_count(n); ++next) {
            machine.draw_frame(frame_time(next, n), 32);
            ASSERT_TRUE(same_picture(screen_picture(), straight.at(next), &why))
                << "frame " << next << ": " << why;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, SeekEachRate, testing::Values(60, 24));

// Before the reference run has got there (or with none at all), the seek
// catches up from the last snapshot published, or from frame 0.
TEST(Seek, CatchesUpWhereTheReferenceRunHasNotBeen)
{
    if (!start_real_show()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 30;
    const std::int64_t scene5 = frame_at(n, scene5_start), scene8 = frame_at(n, scene8_start);
    const Pictures straight = straight_run(n, {scene5 + 3, scene8, 7});
    const ShowStore partial = filled_store(n);
    // As if only the first four snapshots were published.
    std::int64_t& ready = const_cast<StoreHeader&>(store_header(partial)).snapshots_ready;
    ready = 4;
    const ShowStore none{nullptr};
    const struct {
        ShowStore store;
        std::int64_t k;
    } cases[] = {{partial, scene8}, {none, scene5 + 3}, {partial, 7}, {none, scene8}, {partial, scene5 + 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.k) +
                     (c.store.base ? " from a partial store" : " with no store"));
        ASSERT_TRUE(seek_before_frame(c.store, state_before_first_frame(), n, c.k));
        show_machine()->draw_frame(frame_time(c.k, n), 32);
        std::string why;
        ASSERT_TRUE(same_picture(screen_picture(), straight.at(c.k), &why)) << why;
    }
}

TEST(Seek, RefusesFramesOutsideTheShow)
{
    constexpr int n = 60;
    const std::int64_t count = clock_frame_count(n);
    static std::uint8_t state[1];
    EXPECT_FALSE(seek_before_frame({nullptr}, state, n, -1));
    EXPECT_FALSE(seek_before_frame({nullptr}, state, n, count + 1));
    EXPECT_EQ(count, frame_range(n, 0, show_end).end);
}

// Once end to end: the frames brondavo-render writes for a stretch over the
// 7 to 8 carry are the frames a seek gives.
TEST(Seek, MatchesBrondavoRenderItself)
{
    if (!start_real_show()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 60;
    const std::int32_t from = scene8_start - 300, to = scene8_start + 300;
    const std::string raw = testing::TempDir() + "viewer_seek_render_" + std::to_string(getpid()) + ".raw";
    const std::string command = std::string(BRONDAVO_BINARY_DIR "/brondavo-render --pack ") + built_pack() +
                                " --fps 60 --from " + std::to_string(from) + "T --to " + std::to_string(to) +
                                "T" + " --raw " + raw;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(raw, std::ios::binary);
    const std::vector<std::uint8_t> rendered{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove(raw);
    const FrameRange range = frame_range(n, from, to);
    ASSERT_EQ(rendered.size(), static_cast<std::size_t>(range.end - range.first) * 192000);

    const ShowStore store = filled_store(n);
    for (std::int64_t k = range.end - 1; k >= range.first; --k) {  // stepping back all the way
        ASSERT_TRUE(seek_before_frame(store, state_before_first_frame(), n, k));
        show_machine()->draw_frame(frame_time(k, n), 32);
        const std::vector<std::uint8_t> shown = screen_picture();
        const std::vector<std::uint8_t> expected(rendered.begin() + (k - range.first) * 192000,
                                                 rendered.begin() + (k - range.first + 1) * 192000);
        std::string why;
        ASSERT_TRUE(same_picture(shown, expected, &why)) << "frame " << k << ": " << why;
    }
}

// Every frame of the show, reached from the snapshot before it restored over
// the state of a later stretch (snapshots taken last to first), is the
// straight run's: the carried state is complete.
TEST(SeekSlow, EveryFrameFromItsSnapshotRestoredOverALaterState)
{
    if (!start_real_show()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 60;
    std::vector<std::uint64_t> digests;
    straight_run_frames(n, [&](std::int64_t) { digests.push_back(frame_digest()); });
    const ShowStore store = filled_store(n);
    const StoreHeader& h = store_header(store);
    for (std::int64_t s = h.snapshot_count - 1; s >= 0; --s) {
        store_restore_snapshot(store, s);
        for (std::int64_t k = s * h.snapshot_spacing; k < (s + 1) * h.snapshot_spacing && k < h.frame_count;
             ++k) {
            render_scenes(frame_time(k, n));
            ASSERT_EQ(frame_digest(), digests[static_cast<std::size_t>(k)]) << "frame " << k;
        }
    }
}

}  // namespace
