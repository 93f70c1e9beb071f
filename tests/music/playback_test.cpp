// Live playback on the headless stand-in PC: every timer interrupt the test
// feeds runs timer_tick on the test's thread, so each update is exact.
#include <gtest/gtest.h>
#include <mikmod.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/music.h"
#include "music/music_volume.h"
#include "platform/dos_extender.h"
#include "platform/headless.h"
#include "tests/music/support/test_module.h"

namespace {

// Compared letter for letter with md_driver->Name, so the text has to be exactly what the chosen
// MikMod driver calls itself.
constexpr const char* card_name = "Soundblaster & compatibles";
constexpr const char* silent_name = "No Sound";

// One interrupt comes after each 65,536 timer counts, the longest period of the PC's timer. The LL
// keeps the product in 64 bits, since a count of 32,768 would already overflow an int.
void timer_interrupts(int count)
{
    headless_advance_timer(65536LL * count);
}

std::uint32_t bios_ticks()
{
    // 0x46C is where the BIOS keeps its 32-bit tick count. The timer handler that was there before
    // the music adds one per interrupt, so the count shows whether that handler still runs.
    std::uint32_t ticks = 0;
    copy_from_conventional(0x46C, 4, &ticks);
    return ticks;
}

bool same_vector(InterruptVector a, InterruptVector b)
{
    return a.selector == b.selector && a.offset == b.offset;
}

class Playback : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        music_volume = 100;
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);  // no sound device: the silent driver plays
        // A BLASTER setting from the developer's shell or an earlier test would otherwise reach
        // the detection.
        unsetenv("BLASTER");
    }
    void TearDown() override
    {
        // Also reached after a test that has already stopped the music, and after one that an
        // ASSERT ended halfway with the timer still hooked.
        music_stop();
        music_volume = 100;
    }
    // music_start takes no path, so the module is put in a fresh directory under the name
    // brondavo.xm and that directory is made the current one. A failed ASSERT here returns from
    // this helper only; the calling test carries on.
    void start_with(TestModuleShape shape)
    {
        const std::string dir = make_test_directory("playback");
        write_bytes(dir + "/brondavo.xm", make_test_module(shape));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        music_start();
    }
    // Feeds interrupts until the module's note sounds; false if it never does.
    bool play_until_sounding()
    {
        music_play();
        // Fifty interrupts are under three seconds of PC time but cost no real waiting. Voice 0 is
        // the one to watch because the module's only note is on channel 0.
        for (int n = 0; n < 50; ++n) {
            timer_interrupts(1);
            if (Voice_GetVolume(0) > 0) return true;
        }
        return false;
    }
};

TEST_F(Playback, DetectionTakesTheCardWhenSdlOpensAndTheSilentDriverOtherwise)
{
    struct Case {
        const char* sdl_driver;
        const char* blaster;
        const char* chosen;
    };
    for (const Case c : {Case{"no-such-driver", nullptr, silent_name}, Case{"dummy", nullptr, card_name},
                         Case{"dummy", "A220 I5 D1 T4", card_name}}) {
        setenv("SDL_AUDIODRIVER", c.sdl_driver, 1);
        // A null entry leaves BLASTER as it is instead of clearing it, so the case that sets it
        // has to stay last.
        if (c.blaster != nullptr) setenv("BLASTER", c.blaster, 1);
        start_with(TestModuleShape{});
        ASSERT_NE(md_driver, nullptr);
        EXPECT_STREQ(md_driver->Name, c.chosen) << c.sdl_driver;
        EXPECT_EQ(md_mixfreq, 44100);
        music_stop();
    }
}

TEST_F(Playback, VoicesFollowTheModuleChannelCount)
{
    start_with(TestModuleShape{.channels = 6});
    ASSERT_TRUE(play_until_sounding());
    MODULE* module = Player_GetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->numchn, 6);
    EXPECT_EQ(module->numvoices, 6);
}

TEST_F(Playback, TheHookChainsOntoTheTimerAndStopPutsTheVectorBack)
{
    InterruptVector before{};
    // Vector 8 is IRQ 0, the timer. It must be read before start_with, which replaces it.
    get_interrupt_vector(8, &before);
    start_with(TestModuleShape{});
    InterruptVector hooked{};
    get_interrupt_vector(8, &hooked);
    EXPECT_FALSE(same_vector(hooked, before));

    // Hooked but not playing: the update does nothing, the old handler still runs.
    const std::uint32_t ticks = bios_ticks();
    timer_interrupts(10);
    EXPECT_EQ(bios_ticks(), ticks + 10);
    EXPECT_FALSE(Player_Active());
    EXPECT_EQ(Player_GetModule(), nullptr);

    ASSERT_TRUE(play_until_sounding());
    music_stop();
    InterruptVector after{};
    get_interrupt_vector(8, &after);
    EXPECT_TRUE(same_vector(after, before));
    timer_interrupts(3);  // nothing of the music runs any more
    EXPECT_FALSE(Player_Active());
}

TEST_F(Playback, VolumeZeroSilencesEveryVoiceAtTheNextTick)
{
    start_with(TestModuleShape{.channels = 4});
    ASSERT_TRUE(play_until_sounding());
    // Taken at music_volume 100, so it is the reference for the half and for the return to full.
    const UWORD full = Voice_GetVolume(0);
    music_volume = 50;
    timer_interrupts(1);
    // full / 2 rounds down, so a difference of one either way is accepted.
    EXPECT_NEAR(Voice_GetVolume(0), full / 2, 1);
    music_volume = 0;
    timer_interrupts(1);  // one update mixes several player ticks
    // SBYTE is a character type; int{voice} makes a failure print the voice as a number.
    for (SBYTE voice = 0; voice < 4; ++voice) EXPECT_EQ(Voice_GetVolume(voice), 0) << int{voice};
    EXPECT_EQ(md_musicvolume, 0);
    music_volume = 100;
    timer_interrupts(1);
    EXPECT_EQ(Voice_GetVolume(0), full);
}

TEST_F(Playback, ThePlayerStopsAfterTheLastOrderAndIsNotRestarted)
{
    // 2 orders of 4 rows at speed 6 are 48 player ticks, 0.96 seconds at 125 bpm. That is about 18
    // interrupts, so the limit of 200 below is reached only if the module does not end.
    start_with(TestModuleShape{.orders = 2, .rows = 4});
    ASSERT_TRUE(play_until_sounding());
    int interrupts = 0;
    while (Player_Active() && interrupts < 200) {
        timer_interrupts(1);
        ++interrupts;
    }
    ASSERT_FALSE(Player_Active()) << "the module never ended";
    MODULE* module = Player_GetModule();
    ASSERT_NE(module, nullptr);
    // Time and volume are noted at the end of the song; after forty more interrupts both must be
    // unchanged.
    const ULONG time_at_end = module->sngtime;
    const UWORD voice_volume = Voice_GetVolume(0);
    EXPECT_GE(module->sngpos, module->numpos);

    music_volume = 0;  // no longer reaches the voices
    timer_interrupts(40);
    EXPECT_FALSE(Player_Active());
    EXPECT_GE(module->sngpos, module->numpos);
    EXPECT_EQ(module->sngtime, time_at_end) << "the player handled more ticks";
    EXPECT_EQ(Voice_GetVolume(0), voice_volume);
}

TEST_F(Playback, StartAndStopCanBeRepeated)
{
    for (int cycle = 0; cycle < 20; ++cycle) {
        start_with(TestModuleShape{});
        ASSERT_TRUE(play_until_sounding()) << cycle;
        music_stop();
        EXPECT_FALSE(Player_Active());
    }
}

}  // namespace
