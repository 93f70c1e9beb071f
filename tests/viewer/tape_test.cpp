// The tape is the show's sound as the offline render plays it at the clock's
// pace: frame k's samples, mixed after frame k's scene with that frame's
// volume, from tape_sample(k) on. After a jump the host plays it from there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "music/music_offline.h"
#include "scenes/schedule.h"
#include "tests/viewer/support/viewer_world.h"
#include "tools/common/headless_show.h"
#include "tools/common/show_times.h"
#include "tools/viewer/reference_run.h"

namespace {

// The first frame whose samples differ, or -1.
std::int64_t first_differing_frame(const std::int16_t* tape, const std::vector<std::int16_t>& expected,
                                   std::int64_t first_sample, int n)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (tape[static_cast<std::int64_t>(i) + first_sample * 2] != expected[i]) {
            std::int64_t k = 0;
            while (tape_sample(k + 1, n) * 2 <= static_cast<std::int64_t>(i) + first_sample * 2) ++k;
            return k;
        }
    return -1;
}

// The whole show's sound from a straight run that mixes each frame after
// drawing it, as brondavo-capture does, against the reference run's tape.
// The reference run starts after the straight run has faded the music out,
// so it must start from the state before frame 0, volume included.
TEST(Tape, IsTheCapturesSoundOfEveryFrame)
{
    if (!start_real_show()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 60;
    std::vector<std::int16_t> captured;
    ASSERT_TRUE(music_offline_open(built_module(), 44100));
    std::vector<std::uint8_t> rgb(rgb_frame_bytes);
    for (std::int64_t k = 0; k < clock_frame_count(n); ++k) {
        render_frame_rgb(frame_time(k, n), 32, rgb.data());
        const std::int64_t samples = tape_sample(k + 1, n) - tape_sample(k, n);
        captured.resize(captured.size() + static_cast<std::size_t>(samples) * 2);
        music_offline_render(captured.data() + captured.size() - samples * 2, static_cast<int>(samples));
    }
    music_offline_close();

    const ShowStore store = filled_store(n);
    ASSERT_EQ(store_tape_ready(store) * 2, static_cast<std::int64_t>(captured.size()));
    EXPECT_EQ(first_differing_frame(store_tape(store), captured, 0, n), -1);
}

// Once end to end, in the closing fade: brondavo-capture's WAV for a stretch
// is the tape from that stretch's first frame on.
TEST(Tape, MatchesBrondavoCapturesWavInTheClosingFade)
{
    if (!start_real_show()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 60;
    const std::vector<std::int16_t> captured = captured_sound("132", "132.5");
    ASSERT_FALSE(captured.empty()) << "brondavo-capture failed";

    const std::int64_t first = 132 * n, end = first + n / 2;
    ASSERT_EQ(static_cast<std::int64_t>(captured.size()), (tape_sample(end, n) - tape_sample(first, n)) * 2);
    const ShowStore store = filled_store(n);
    EXPECT_EQ(first_differing_frame(store_tape(store), captured, tape_sample(first, n), n), -1);
    bool fading = false;  // the stretch is not silence: the fade is under way
    for (std::int16_t s : captured) fading = fading || s != 0;
    EXPECT_TRUE(fading);
}

}  // namespace
