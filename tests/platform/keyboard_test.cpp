// The keyboard BIOS over its key buffer, and terminal bytes read as PC keys.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/native/sdl_keys.h"
#include "platform/private/keyboard.h"
#include "platform/private/terminal_keys.h"
#include "video/keyboard_services.h"

namespace {

class KeyboardBios : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        // The order matters. Waiting host keys would refill the ring while it is being emptied,
        // and after a close request key_status answers Escape for good, so the loop below would
        // not end.
        host_keys_forget();
        while (key_status() != 0) key_read();
    }
    // Keeps a close request made in one test from turning every later read into Escape.
    void TearDown() override { host_keys_forget(); }
};

// A key code has the scan code in its high byte and the character in its low byte: 0x011B is
// Escape, scan code 01h with character 1Bh, and 0x1579 is 'y'.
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

// key_status uses 0 for "no key", so a waiting key whose code is 0 needs another answer. key_read
// has no such clash and returns the code itself.
TEST_F(KeyboardBios, KeyCodeZeroIsReportedAsMinusOne)
{
    headless_push_key(0x0000);  // Ctrl+Break
    EXPECT_EQ(key_status(), -1);
    EXPECT_EQ(key_read(), 0);
}

// A key with a character gives that character. With a low byte of 0 or E0h it gives 256 plus the
// scan code, so grey Up, 0x48E0, becomes 256 + 0x48 = 328 and cannot be confused with a character.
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
        // The extended read has taken the key, so it is pushed again for the plain functions.
        headless_push_key(c.code);
        EXPECT_EQ(key_status(), c.plain) << std::hex << c.code;
        EXPECT_EQ(key_read(), c.plain) << std::hex << c.code;
    }
}

TEST_F(KeyboardBios, BufferHoldsFifteenKeysAndDropsTheRest)
{
    // When the ring is full the new key is lost, not the oldest: 0x1E01 to 0x1E0F stay, 0x1E10 to
    // 0x1E14 are dropped.
    for (int i = 1; i <= 20; ++i) headless_push_key(0x1E00 + i);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(key_read(), 0x1E00 + i);
    EXPECT_EQ(key_status(), 0);
}

// A different key for each i < 2,500, none of them a grey key.
int nth_key(int i)
{
    // The low byte runs from 1 to 100 and the high byte goes up by one per hundred keys: 0 gives
    // 0x1001, 299 gives 0x1264. The low byte is therefore neither 0 nor E0h, the two values the
    // plain read treats specially.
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
    // Joining first means that all 300 keys have been handed over before any is read, so the
    // counts below are exact.
    window.join();
    EXPECT_EQ(key_status(), nth_key(0));
    // Fifteen keys are in the ring by now and the other 285 wait outside it.
    EXPECT_EQ(host_keys_waiting(), count - 15);
    // Every read makes room for a waiting key. ASSERT stops at the first key out of order, which
    // would put all later ones out as well.
    for (int i = 0; i < count; ++i) ASSERT_EQ(key_read(), nth_key(i)) << "key " << i;
    EXPECT_EQ(key_status(), 0);
    EXPECT_EQ(host_keys_waiting(), 0);
}

TEST_F(KeyboardBios, EscapeAfterTwentyWaitingKeysArrives)
{
    // More than the fifteen the ring can hold, so the Escape that follows has to wait outside it.
    for (int i = 1; i <= 20; ++i) host_key_pressed(0x1E61);
    host_key_pressed(0x011B);
    // The program's loop: one key per pass, while one is waiting.
    int passes = 0, last_key = 0;
    // The limit ends the test if the Escape were lost.
    while (last_key != 0x011B && passes < 1000) {
        ++passes;
        last_key = key_status();
        // Reading only after key_status has reported a key matters: key_read on an empty buffer
        // answers Escape by itself and would hide a lost one.
        if (last_key != 0) last_key = key_read();
    }
    EXPECT_EQ(last_key, 0x011B);
    // Twenty passes for the waiting keys and one for the Escape, with no empty pass between.
    EXPECT_EQ(passes, 21);
}

// However many keys wait, a close is seen once the ring's keys are read, and
// from then on every read, waiting or not, is Escape.
TEST_F(KeyboardBios, CloseEndsEverythingWhateverIsWaiting)
{
    // Nothing waiting, a single key, a ring exactly full, and far more than it holds.
    for (int pending : {0, 1, 15, 300}) {
        host_keys_forget();
        while (key_status() != 0) key_read();
        for (int i = 0; i < pending; ++i) host_key_pressed(nth_key(i));
        take_host_keys();  // the ring full, the rest waiting
        host_close_requested();
        // With 300 pending the program still gets the 15 in the ring; the 285 behind them are
        // given up once the close is requested.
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

// With the headless host and an empty buffer a waiting read would hang, so it returns Escape, as a
// key code or as character 27.
TEST_F(KeyboardBios, WaitWithNoKeyEverToComeAnswersEscape)
{
    EXPECT_EQ(key_read(), 0x011B);
    EXPECT_EQ(key_read_extended(), 27);
}

// Decodes with the input marked as ended, so a lone ESC byte counts as the Escape key and not as
// the start of a longer sequence.
int decode(const std::string& bytes, int* used)
{
    return decode_terminal_key(reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()), true, used);
}

TEST(TerminalKeys, EachSequenceIsOneKey)
{
    struct Case {
        const char* bytes;
        int code;
    };
    const Case cases[] = {
        {"y", 0x1579},         {"Y", 0x1559},         {"n", 0x316E},        {"\r", 0x1C0D},
        {"\n", 0x1C0D},        {"\x1b", 0x011B},      {"\x7f", 0x0E08},     {"\t", 0x0F09},
        {" ", 0x3920},         {"\x19", 0x1519},  // Ctrl+Y
        {"\x1b[A", 0x48E0},    {"\x1b[B", 0x50E0},    {"\x1b[C", 0x4DE0},   {"\x1b[D", 0x4BE0},
        {"\x1bOA", 0x48E0},    {"\x1b[H", 0x47E0},    {"\x1b[F", 0x4FE0},   {"\x1b[1~", 0x47E0},
        {"\x1b[2~", 0x52E0},   {"\x1b[3~", 0x53E0},   {"\x1b[4~", 0x4FE0},  {"\x1b[5~", 0x49E0},
        {"\x1b[6~", 0x51E0},   {"\x1bOP", 0x3B00},    {"\x1bOS", 0x3E00},   {"\x1b[15~", 0x3F00},
        {"\x1b[21~", 0x4400},  {"\x1b[23~", 0x8500},  {"\x1b[24~", 0x8600}, {"\x1b[[A", 0x3B00},
        {"\x1b[1;5A", 0x48E0}, {"\x1b[1;2P", 0x3B00}, {"\x1by", 0x1500},  // Alt+y
        {"\xc3\xbc", 0x00C3},                                             // one UTF-8 character, one key
    };
    for (const Case& c : cases) {
        int used = 0;
        const std::string bytes = c.bytes;
        EXPECT_EQ(decode(bytes, &used), c.code) << "bytes " << testing::PrintToString(bytes);
        // The whole sequence must be used up, or its tail would be read as further keys.
        EXPECT_EQ(used, static_cast<int>(bytes.size())) << "bytes " << testing::PrintToString(bytes);
    }
}

TEST(TerminalKeys, SequencesFollowingEachOtherSplitExactly)
{
    // Four keys of 3, 1, 1 and 4 bytes, so at moves through 0, 3, 4, 5 and 9. The ESC before
    // another ESC has to be the Escape key alone, not Alt with the next byte.
    const std::string bytes = "\x1b[Ay\x1b\x1b[6~";
    const int expected[] = {0x48E0, 0x1579, 0x011B, 0x51E0};
    int at = 0;
    for (int code : expected) {
        int used = 0;
        EXPECT_EQ(decode(bytes.substr(static_cast<std::size_t>(at)), &used), code);
        at += used;
    }
    EXPECT_EQ(at, static_cast<int>(bytes.size()));
}

TEST(TerminalKeys, UnfinishedSequenceWaitsUnlessTheInputHasEnded)
{
    // Each is the beginning of something longer; 0xC3 is the first byte of a two-byte UTF-8
    // character. With more input possible, the decoder must ask for the rest instead of giving a
    // key too early.
    for (const char* part : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\xc3"}) {
        int used = -1;
        const std::string bytes = part;
        EXPECT_EQ(decode_terminal_key(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), false, &used),
                  terminal_needs_more)
            << testing::PrintToString(bytes);
    }
    int used = 0;
    EXPECT_EQ(decode("\x1b[9~", &used), terminal_no_key);  // unknown: no key, but all of it taken
    EXPECT_EQ(used, 4);
}

}  // namespace

namespace {

// Fills in only what the conversion is tested on; the empty braces set the other fields to zero.
SDL_Keysym sdl_key(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Keysym k{};
    k.scancode = scan;
    k.sym = sym;
    k.mod = mod;
    return k;
}

TEST(WindowKeys, SdlKeysBecomePcKeys)
{
    struct Case {
        SDL_Keysym key;
        int code;
    };
    // The character decides and the scan code follows from it: SDLK_y on the Z key still gives
    // 15h, the PC's Y. Shift and Caps Lock cancel each other for letters, Ctrl turns 'y' into 79h
    // & 1Fh = 19h, and Alt leaves the character 0. A modifier pressed alone is no key and gives
    // -1.
    const Case cases[] = {
        {sdl_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), 0x011B},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y), 0x1579},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_LSHIFT), 0x1559},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS), 0x1559},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS | KMOD_RSHIFT), 0x1579},
        {sdl_key(SDL_SCANCODE_Z, SDLK_y), 0x1579},  // a German keyboard's y: the character counts
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL), 0x1519},
        {sdl_key(SDL_SCANCODE_Y, SDLK_y, KMOD_LALT), 0x1500},
        {sdl_key(SDL_SCANCODE_RETURN, SDLK_RETURN), 0x1C0D},
        {sdl_key(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), 0x0221},
        {sdl_key(SDL_SCANCODE_UP, SDLK_UP), 0x48E0},
        {sdl_key(SDL_SCANCODE_F1, SDLK_F1), 0x3B00},
        {sdl_key(SDL_SCANCODE_F12, SDLK_F12), 0x8600},
        {sdl_key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc_key_of_sdl(c.key), c.code)
            << SDL_GetScancodeName(c.key.scancode) << " mod " << c.key.mod;
}

}  // namespace
