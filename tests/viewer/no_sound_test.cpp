// Without a sound device the show says why, once, on standard error, and
// its display says so when the show starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/demo_clock.h"
#include "core/program_flow.h"
#include "platform/command_line.h"
#include "platform/headless.h"
#include "platform/sound_card.h"
#include "platform/viewer.h"
#include "tests/viewer/support/viewer_world.h"

namespace {

TEST(NoSound, OneLineOnStandardErrorAndAMessageOnTheDisplay)
{
    if (!start_as_the_program()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    headless_restart_timer();
    // SDL has no audio driver of this name, so opening sound must fail even on a machine with a
    // working device; the final 1 overrides any driver already set.
    setenv("SDL_AUDIODRIVER", "nowhere", 1);
    char program[] = "brondavo";
    char* argv[] = {program, nullptr};
    host_command_line(1, argv);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sound_card_present());
    // Asked twice inside one capture, so a repeated complaint would show up as a second line
    // below.
    EXPECT_FALSE(sound_card_present());
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    const std::string line = "brondavo: no sound: SDL audio: ";
    EXPECT_EQ(said.rfind(line, 0), 0u) << said;
    // The first newline must be the last character. Empty output would also pass, as npos equals 0
    // - 1 wrapped, but the prefix check above catches that.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
    EXPECT_EQ(viewer_osd().message_serial, 0u) << "a message before the show";

    // Starting the clock is what takes the serial from 0 to 1.
    clock_start(DemoClock{}, demo_clock_period);
    const OsdState shown = viewer_osd();
    EXPECT_EQ(shown.message_serial, 1u);
    // Drops the 10-character program prefix and the closing newline, hence 11.
    EXPECT_EQ(std::string(shown.message), said.substr(std::string("brondavo: ").size(), said.size() - 11));
    headless_restart_timer();
}

}  // namespace
