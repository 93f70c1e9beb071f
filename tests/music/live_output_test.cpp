// Live playback on the real timer interrupt thread, through SDL audio
// without a sound device: its disk driver records what the stand-in card
// played, at the pace of a real device, so a gap shows as silence.
#include <gtest/gtest.h>
#include <mikmod.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "music/music.h"
#include "music/music_volume.h"
#include "platform/sound_card.h"
#include "tests/music/support/test_module.h"

namespace {

// A hang in the stop path would stall the test run: end it loudly instead.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              for (int n = 0; n < seconds * 10 && !done_.load(); ++n)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!done_.load()) {
                  std::fprintf(stderr, "music did not stop within %d s\n", seconds);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        done_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void sleep_ms(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string module_directory(TestModuleShape shape)
{
    const std::string dir = make_test_directory("live");
    write_bytes(dir + "/brondavo.xm", make_test_module(shape));
    return dir;
}

TEST(LiveOutput, TheCardPlaysUnbrokenSoundAtTheDevicePace)
{
    const std::string dir = module_directory(TestModuleShape{.orders = 8});  // 15 s, longer than the test
    const std::string recording = dir + "/card.raw";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "23", 1);  // one 1,024-frame period: 1 % faster than real time
    unsetenv("BLASTER");
    Watchdog watchdog(30);

    music_start();
    ASSERT_STREQ(md_driver->Name, "Soundblaster & compatibles");
    music_play();
    sleep_ms(3000);
    const std::int64_t starved = sound_card_starved_frames();
    const std::int64_t played = sound_card_played_frames();
    music_stop();

    EXPECT_EQ(starved, 0) << "frames of silence inside the music";
    EXPECT_GT(played, 44100 * 25 / 10);
    EXPECT_LT(played, 44100 * 35 / 10);

    const std::vector<std::uint8_t> bytes = read_bytes(recording);
    std::remove(recording.c_str());
    const size_t frames = bytes.size() / 4;
    ASSERT_GT(frames, 44100u * 2);
    auto silent = [&](size_t frame) {
        static const std::uint8_t zero[4] = {};
        return std::memcmp(bytes.data() + frame * 4, zero, 4) == 0;
    };
    size_t first = 0;
    while (first < frames && silent(first)) ++first;
    size_t last = frames;
    while (last > first && silent(last - 1)) --last;
    size_t gaps = 0;
    for (size_t f = first; f < last; ++f) gaps += silent(f) ? 1 : 0;
    EXPECT_EQ(gaps, 0u) << "silent frames between frame " << first << " and " << last;
    EXPECT_LT(first, 44100u / 2) << "the music started late";
    EXPECT_GT(last - first, 44100u * 25 / 10);
}

TEST(LiveOutput, StartAndStopNeverHang)
{
    const std::string dir = module_directory(TestModuleShape{});
    ASSERT_EQ(chdir(dir.c_str()), 0);
    unsetenv("BLASTER");
    Watchdog watchdog(120);
    for (int cycle = 0; cycle < 40; ++cycle) {
        // Alternately the card (mixing into SDL's ring) and the silent driver.
        setenv("SDL_AUDIODRIVER", cycle % 2 == 0 ? "dummy" : "no-such-driver", 1);
        music_start();
        if (cycle % 3 != 0) music_play();  // stopping a module never started, too
        for (int step = 0; step < cycle % 5; ++step) {
            music_volume = static_cast<std::uint8_t>(100 - 20 * step);
            sleep_ms(13);
        }
        music_stop();
    }
    music_volume = 100;
}

}  // namespace
