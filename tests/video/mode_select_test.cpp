// The mode search against the stand-in VESA card, whose 320x200 modes are
// 10Fh (24 bpp), 120h (32 bpp), and 13h, 10Dh, 10Eh, 130h at 8, 15 and 16 bpp.
#include "video/mode_select.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "video/keyboard_services.h"

namespace {

const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
const std::string prompt_120 = "Mode 120: 320*200*32 (fast) Use it? [Y,N] ";

class ModeSelect : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        while (key_status() != 0) key_read();
    }
    static ModeChoice select(std::string* console)
    {
        testing::internal::CaptureStdout();
        const ModeChoice choice = select_video_mode();
        std::fflush(stdout);
        *console = testing::internal::GetCapturedStdout();
        return choice;
    }
};

TEST_F(ModeSelect, YesToTheFirstOfferEchoesTheKey)
{
    headless_push_key(0x1579);  // y
    std::string console;
    const ModeChoice c = select(&console);
    EXPECT_EQ(console, prompt_10f + "y");
    EXPECT_EQ(c.mode_number, 0x10F);
    EXPECT_EQ(c.bits_per_pixel, 24);
}

TEST_F(ModeSelect, RefusedModeIsPassedAndTheNextOfferedOnTheSameLine)
{
    headless_push_key(0x314E);  // N
    headless_push_key(0x1559);  // Y
    std::string console;
    const ModeChoice c = select(&console);
    EXPECT_EQ(console, prompt_10f + prompt_120 + "Y");
    EXPECT_EQ(c.mode_number, 0x120);
    EXPECT_EQ(c.bits_per_pixel, 32);
}

// Every key but y and Y means No: all refused, the process ends.
struct NoKeys {
    const char* name;
    int first;
    int second;
};
class ModeSelectRefusal : public ModeSelect, public testing::WithParamInterface<NoKeys> {};

TEST_P(ModeSelectRefusal, RefusingEveryModeEndsWithNoModeSelected)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoKeys keys = GetParam();
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // let the death test see the console
            if (keys.first != 0) headless_push_key(keys.first);
            if (keys.second != 0) headless_push_key(keys.second);
            select_video_mode();
        },
        testing::ExitedWithCode(0),
        "Mode 10F: 320\\*200\\*24 \\(slow\\) Use it\\? \\[Y,N\\] "
        "Mode 120: 320\\*200\\*32 \\(fast\\) Use it\\? \\[Y,N\\] No mode selected!\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ModeSelectRefusal,
    testing::Values(NoKeys{"n_N", 0x316E, 0x314E}, NoKeys{"Enter_Escape", 0x1C0D, 0x011B},
                    NoKeys{"F1_F12", 0x3B00, 0x8600}, NoKeys{"Up_Delete", 0x48E0, 0x53E0},
                    NoKeys{"AltY_CtrlY", 0x1500, 0x1519}, NoKeys{"Space_z", 0x3920, 0x2C7A},
                    // no key can ever come: the wait answers No
                    NoKeys{"none", 0, 0}),
    [](const testing::TestParamInfo<NoKeys>& param) { return std::string(param.param.name); });

TEST_F(ModeSelect, RefusedModeIsNeverOfferedAgain)
{
    // Refusing 10Fh, accepting nothing else, then a y: the search does not
    // come back to 10Fh, so the y answers 120h.
    headless_push_key(0x011B);
    headless_push_key(0x1579);
    std::string console;
    EXPECT_EQ(select(&console).mode_number, 0x120);
    EXPECT_EQ(console, prompt_10f + prompt_120 + "y");
}

}  // namespace
