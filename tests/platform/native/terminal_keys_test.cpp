// Terminal bytes read as PC keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/native/terminal_keys.h"

namespace {

// Decodes the first key in the bytes as if the input had ended: the true passed on makes a lone
// 0x1B the Escape key at once, where false would ask for more bytes.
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
    // Different spellings must meet in one code: ESC [ A, ESC O A and ESC [ 1;5 A are all 0x48E0,
    // the modifier parameter dropped. The UTF-8 pair gives its first byte with scan code 0, yet
    // both bytes count as used.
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
        EXPECT_EQ(used, static_cast<int>(bytes.size())) << "bytes " << testing::PrintToString(bytes);
    }
}

TEST(TerminalKeys, SequencesFollowingEachOtherSplitExactly)
{
    // Four keys of 3, 1, 1 and 4 bytes, so the offset goes 0, 3, 4, 5, 9. The lone ESC stands
    // right before another sequence and must come out as Escape without taking the next ESC with
    // it.
    const std::string bytes = "\x1b[Ay\x1b\x1b[6~";
    const int expected[] = {0x48E0, 0x1579, 0x011B, 0x51E0};
    int at = 0;
    for (int code : expected) {
        int used = 0;
        EXPECT_EQ(decode(bytes.substr(static_cast<std::size_t>(at)), &used), code);
        // The count from one call is where the next begins, so a wrong one would misread the keys
        // after it.
        at += used;
    }
    EXPECT_EQ(at, static_cast<int>(bytes.size()));
}

TEST(TerminalKeys, UnfinishedSequenceWaitsUnlessTheInputHasEnded)
{
    // Each part is a proper beginning that more bytes could complete, 0xC3 being the first of a
    // two-byte character.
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
