// Offline rendering: the same module, player routine and volume handling
// as live playback, mixed at the caller's pace.
#include <gtest/gtest.h>
#include <mikmod.h>

#include <cstdlib>
#include <vector>

#include "music/music_offline.h"
#include "music/music_volume.h"
#include "tests/music/support/test_module.h"

namespace {

constexpr int frequency = 44100;
constexpr int tick_frames = 882;  // 2.5 / 125 s at 44.1 kHz

struct Levels {
    int peak = 0;
    int zero_frames = 0;
};

// Takes interleaved stereo samples. A frame counts as zero only if both channels are 0, and the
// peak is the larger magnitude of either. Widening to int before abs lets -32768 become 32768.
Levels levels(const std::vector<std::int16_t>& frames)
{
    Levels result;
    for (size_t i = 0; i + 1 < frames.size(); i += 2) {
        result.peak = std::max({result.peak, std::abs(int{frames[i]}), std::abs(int{frames[i + 1]})});
        if (frames[i] == 0 && frames[i + 1] == 0) ++result.zero_frames;
    }
    return result;
}

std::vector<std::int16_t> render(int frame_count)
{
    // Two samples per frame, filled with a nonzero value so that samples the renderer fails to
    // write are not mistaken for silence.
    std::vector<std::int16_t> frames(static_cast<size_t>(frame_count) * 2, 1234);
    music_offline_render(frames.data(), frame_count);
    return frames;
}

class Offline : public ::testing::Test {
protected:
    void SetUp() override
    {
        music_volume = 100;
        path = make_test_directory("offline") + "/module.xm";
    }
    void TearDown() override
    {
        // Runs after a failed assertion too, so neither an open module nor a changed global volume
        // reaches the next test.
        music_offline_close();
        music_volume = 100;
    }
    void open(TestModuleShape shape)
    {
        write_bytes(path, make_test_module(shape));
        ASSERT_TRUE(music_offline_open(path.c_str(), frequency));
    }
    std::string path;
};

TEST_F(Offline, SoundsWithoutGapsWhilePlaying)
{
    open(TestModuleShape{});
    const Levels sound = levels(render(frequency));  // one second of a 3.84 s module
    EXPECT_EQ(sound.zero_frames, 0);
    EXPECT_GT(sound.peak, 2000);
    // Staying below 32767 means that no positive sample reaches the top of the 16-bit range.
    EXPECT_LT(sound.peak, 32767);
}

TEST_F(Offline, VolumeZeroSilencesTheVoicesAtTheNextTick)
{
    open(TestModuleShape{});
    render(10 * tick_frames);  // ends on a tick boundary: the next frame starts a tick
    MODULE* module = Player_GetModule();
    ASSERT_NE(module, nullptr);
    const UWORD before = Voice_GetVolume(0);
    EXPECT_GT(before, 0);
    music_volume = 0;
    EXPECT_EQ(Voice_GetVolume(0), before) << "applied only by the player's tick";
    // One frame is enough, because it starts a new tick and the player applies the volume there.
    render(1);
    for (int voice = 0; voice < module->numchn; ++voice)
        EXPECT_EQ(Voice_GetVolume(static_cast<SBYTE>(voice)), 0);
    // The mixer ramps the old volume down over a few frames, then nothing.
    const std::vector<std::int16_t> after = render(tick_frames);
    // Skips 128 stereo frames, or 256 samples, for the ramp; the remaining 754 of the tick's 882
    // frames must be silent.
    const std::vector<std::int16_t> tail(after.begin() + 2 * 128, after.end());
    EXPECT_EQ(levels(tail).peak, 0);
}

TEST_F(Offline, VolumeIsScaledToTheLibraryRange)
{
    struct Case {
        int percent;
        int library;
    };
    // The expected value is percent * 128 / 100 rounded down: 99 gives 126.72, so 126, and 1 gives
    // 1.28, so 1. Above 100 percent it stays at 128.
    for (const Case c :
         {Case{100, 128}, Case{50, 64}, Case{99, 126}, Case{1, 1}, Case{0, 0}, Case{200, 128}}) {
        open(TestModuleShape{});
        music_volume = static_cast<std::uint8_t>(c.percent);
        render(1);
        EXPECT_EQ(md_musicvolume, c.library) << c.percent << "%";
        music_offline_close();
    }
}

TEST_F(Offline, WritesSilenceAfterTheModuleEnds)
{
    const TestModuleShape shape{.orders = 1, .rows = 4};
    open(shape);
    // The conversion drops a fraction of a frame; the four extra ticks rendered next carry
    // playback past the end.
    const int module_frames = static_cast<int>(test_module_seconds(shape) * frequency);
    render(module_frames + 4 * tick_frames);
    EXPECT_FALSE(Player_Active());
    EXPECT_EQ(levels(render(frequency / 10)).peak, 0);
}

TEST_F(Offline, OpenFailsClearlyOnBadInput)
{
    const std::string dir = make_test_directory("offline-bad");
    write_bytes(dir + "/empty.xm", {});
    write_bytes(dir + "/module.xm", make_test_module(TestModuleShape{}));
    struct Case {
        std::string path;
        int frequency;
    };
    // The last two cases pair a good module with an unusable frequency, so the frequency alone
    // must cause the refusal.
    for (const Case& c : {Case{dir + "/missing.xm", frequency}, Case{dir + "/empty.xm", frequency},
                          Case{dir + "/module.xm", 0}, Case{dir + "/module.xm", 70000}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(music_offline_open(c.path.c_str(), c.frequency)) << c.path;
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "") << c.path;
        // Nonzero samples show that rendering with nothing open still writes to the buffer.
        std::int16_t frame[2] = {5, 5};
        music_offline_render(frame, 1);
        EXPECT_EQ(frame[0], 0) << "nothing open renders silence";
    }
    EXPECT_FALSE(music_offline_open(nullptr, frequency));
}

}  // namespace
