// --mode: the prompts answered as a user types, through the keyboard, so
// the program takes the mode it would take from those keys and echoes the
// same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "platform/headless.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text_screen.h"
#include "video/mode_select.h"

namespace {

const std::string prompt_10f = "Mode 10F: 320*200*24 (slow) Use it? [Y,N] ";
const std::string prompt_120 = "Mode 120: 320*200*32 (fast) Use it? [Y,N] ";

std::string text_screen_text(int cells)
{
    std::string text;
    for (int cell = 0; cell < cells; ++cell) text += static_cast<char>(text_screen_cells()[cell * 2]);
    return text;
}

TEST(ModeTypist, AnswersEachOfferAsAUserWould)
{
    const struct {
        const char* mode;
        int bits_per_pixel;
        int mode_number;
        std::string console;
    } cases[] = {
        {"fast", 32, 0x120, prompt_10f + prompt_120 + "y"},  // the second offer wraps onto the next row
        {"slow", 24, 0x10F, prompt_10f + "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        platform_select_headless();
        host_keys_forget();
        text_screen_clear();
        char program[] = "brondavo", option[] = "--mode";
        std::string mode = c.mode;
        char* argv[] = {program, option, mode.data(), nullptr};
        host_command_line(3, argv);
        const ModeChoice choice = select_video_mode();
        std::fflush(stdout);
        EXPECT_EQ(choice.bits_per_pixel, c.bits_per_pixel);
        EXPECT_EQ(choice.mode_number, c.mode_number);
        EXPECT_EQ(text_screen_text(static_cast<int>(c.console.size())), c.console);
        EXPECT_EQ(host_keys_waiting(), 0) << "a key typed more than the prompts took";
    }
}

}  // namespace
