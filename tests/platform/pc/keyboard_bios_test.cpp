// The keyboard BIOS over its key buffer and the hand-off of the host's keys,
// on the headless stand-in.
#include <gtest/gtest.h>

#include <thread>

#include "platform/dos_extender.h"
#include "platform/headless.h"
#include "platform/pc/keyboard.h"
#include "video/keyboard_services.h"

namespace {

class KeyboardBios : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        host_keys_forget();
        while (key_status() != 0) key_read();
    }
    void TearDown() override { host_keys_forget(); }
};

TEST_F(KeyboardBios, StatusLeavesTheKeyAndReadTakesIt)
{
    EXPECT_EQ(key_status(), 0);
    headless_push_key(0x011B);
    headless_push_key(0x1579);
    EXPECT_EQ(key_status(), 0x011B);
    EXPECT_EQ(key_status(), 0x011B);
    EXPECT_EQ(key_read(), 0x011B);
    EXPECT_EQ(key_status(), 0x1579);
    EXPECT_EQ(key_read(), 0x1579);
    EXPECT_EQ(key_status(), 0);
}

TEST_F(KeyboardBios, KeyCodeZeroIsReportedAsMinusOne)
{
    headless_push_key(0x0000);  // Ctrl+Break
    EXPECT_EQ(key_status(), -1);
    EXPECT_EQ(key_read(), 0);
}

TEST_F(KeyboardBios, ExtendedReadGivesCharactersOrScanCodes)
{
    struct Case {
        int code, extended, plain;
    };
    const Case cases[] = {
        {0x1579, 'y', 0x1579},        {0x1559, 'Y', 0x1559},
        {0x1C0D, 13, 0x1C0D},         {0x3B00, 256 + 0x3B, 0x3B00},  // F1
        {0x48E0, 256 + 0x48, 0x4800},  // grey Up: functions 00h/01h give E0h as 0
        {0x1500, 256 + 0x15, 0x1500},  // Alt+Y
    };
    for (const Case& c : cases) {
        headless_push_key(c.code);
        EXPECT_EQ(key_read_extended(), c.extended) << std::hex << c.code;
        headless_push_key(c.code);
        EXPECT_EQ(key_status(), c.plain) << std::hex << c.code;
        EXPECT_EQ(key_read(), c.plain) << std::hex << c.code;
    }
}

TEST_F(KeyboardBios, BufferHoldsFifteenKeysAndDropsTheRest)
{
    for (int i = 1; i <= 20; ++i) headless_push_key(0x1E00 + i);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(key_read(), 0x1E00 + i);
    EXPECT_EQ(key_status(), 0);
}

// A different key for each i < 2,500, none of them a grey key.
int nth_key(int i)
{
    return (0x10 + i / 100) << 8 | (i % 100 + 1);
}

// Keys the host hands over (from the window's thread) wait for room in the
// ring, in order; the program still sees at most 15 at a time.
TEST_F(KeyboardBios, HostKeysWaitForRoomAndKeepTheirOrder)
{
    constexpr int count = 300;
    std::thread window([] {
        for (int i = 0; i < count; ++i) host_key_pressed(nth_key(i));
    });
    window.join();
    EXPECT_EQ(key_status(), nth_key(0));
    EXPECT_EQ(host_keys_waiting(), count - 15);
    for (int i = 0; i < count; ++i) ASSERT_EQ(key_read(), nth_key(i)) << "key " << i;
    EXPECT_EQ(key_status(), 0);
    EXPECT_EQ(host_keys_waiting(), 0);
}

TEST_F(KeyboardBios, EscapeAfterTwentyWaitingKeysArrives)
{
    for (int i = 1; i <= 20; ++i) host_key_pressed(0x1E61);
    host_key_pressed(0x011B);
    // The program's loop: one key per pass, while one is waiting.
    int passes = 0, last_key = 0;
    while (last_key != 0x011B && passes < 1000) {
        ++passes;
        last_key = key_status();
        if (last_key != 0) last_key = key_read();
    }
    EXPECT_EQ(last_key, 0x011B);
    EXPECT_EQ(passes, 21);
}

// However many keys wait, a close is seen once the ring's keys are read, and
// from then on every read, waiting or not, is Escape.
TEST_F(KeyboardBios, CloseEndsEverythingWhateverIsWaiting)
{
    for (int pending : {0, 1, 15, 300}) {
        host_keys_forget();
        while (key_status() != 0) key_read();
        for (int i = 0; i < pending; ++i) host_key_pressed(nth_key(i));
        take_host_keys();  // the ring full, the rest waiting
        host_close_requested();
        const int in_ring = pending < 15 ? pending : 15;
        for (int i = 0; i < in_ring; ++i) {
            EXPECT_EQ(key_status(), nth_key(i)) << pending << " waiting";
            EXPECT_EQ(key_read(), nth_key(i)) << pending << " waiting";
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(key_status(), 0x011B) << pending << " waiting";
            EXPECT_EQ(key_read(), 0x011B) << pending << " waiting";
            EXPECT_EQ(key_read_extended(), 27) << pending << " waiting";
        }
        host_key_pressed(0x1579);  // a key after the close never comes
        EXPECT_EQ(key_read(), 0x011B);
    }
}

// The headless stand-in has no screen and no terminal to give keys, in text
// mode or in the show's: a wait ends at once.
TEST_F(KeyboardBios, WaitWithNoKeyEverToComeAnswersEscape)
{
    for (const int mode : {0x0003, 0x0120}) {
        RealModeRegisters set{};
        set.ax = 0x4F02;
        set.bx = static_cast<std::uint16_t>(mode);
        ASSERT_EQ(real_mode_interrupt(0x10, set).ax, 0x004F) << std::hex << mode;
        EXPECT_EQ(key_read(), 0x011B) << std::hex << mode;
        EXPECT_EQ(key_read_extended(), 27) << std::hex << mode;
    }
}

}  // namespace
