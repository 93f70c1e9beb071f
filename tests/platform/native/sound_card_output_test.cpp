// The native sound output over SDL's dummy device: the probe's device is the
// one the open takes, at the probe's rate or any other, and a close leaves
// nothing of SDL's audio up, however the probe and the opens went before.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/native/native_host.h"

namespace {

const SoundOutput& sound = native_sound_output;

struct Step {
    const char* label;
    bool probe;     // present() first
    int frequency;  // then open() at this rate
};

TEST(NativeSoundOutput, EveryProbeAndOpenEndsWithSdlAudioDown)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Step steps[] = {
        {"probe, then the probe's rate", true, 44100},
        {"probe, then another rate", true, 22050},
        {"no probe", false, 44100},
        {"probe again after a close", true, 44100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        if (s.probe) {
            EXPECT_TRUE(sound.present());
            EXPECT_TRUE(sound.present());  // a second probe finds the kept device
            EXPECT_FALSE(sound.is_open());
        }
        int period_frames = 0;
        ASSERT_TRUE(sound.open(s.frequency, &period_frames)) << sound.error();
        EXPECT_TRUE(sound.is_open());
        EXPECT_GT(period_frames, 0);
        sound.start();
        sound.close();
        EXPECT_FALSE(sound.is_open());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

TEST(NativeSoundOutput, NoDriverIsNoCardAndAnOpenThatFailsSays)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(sound.present());
    int period_frames = 0;
    EXPECT_FALSE(sound.open(44100, &period_frames));
    EXPECT_NE(std::string(sound.error()).find("SDL audio"), std::string::npos) << sound.error();
    EXPECT_FALSE(sound.is_open());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
