// The stand-in VESA card through int 10h, as a real-mode caller sees it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos_extender.h"
#include "platform/headless.h"

namespace {

class VesaBios : public testing::Test {
protected:
    void SetUp() override { platform_select_headless(); }
    static RealModeRegisters call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                                  std::uint16_t dx = 0)
    {
        RealModeRegisters r{};
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        // ES:DI tells the card where to put its answer. A real-mode segment counts 16-byte
        // paragraphs, so with DI at 0 this names the transfer buffer exactly only while its
        // address is a multiple of 16.
        r.es = static_cast<std::uint16_t>(transfer_buffer / 16);
        r.di = 0;
        return real_mode_interrupt(0x10, r);
    }
    static unsigned u16(const std::uint8_t* b, int at)
    {
        return static_cast<unsigned>(b[at] | b[at + 1] << 8);
    }
    // Returns void because ASSERT_EQ leaves the function it stands in; a failure ends this helper,
    // not the test that called it.
    static void mode_info(int mode, std::uint8_t* block)
    {
        ASSERT_EQ(call(0x4F01, 0, static_cast<std::uint16_t>(mode)).ax, 0x004F) << std::hex << mode;
        copy_from_conventional(transfer_buffer, 256, block);
    }
};

TEST_F(VesaBios, ModeInformationBlockTellsTheTruth)
{
    struct Case {
        int mode, width, height, bits, line, model;
    };
    // The line length is in bytes: 320 pixels of 32 bits take 1280, and 15-bit pixels fill two
    // whole bytes, giving 640 like 16-bit ones. Memory model 4 is packed pixels, 6 is direct
    // colour.
    const Case cases[] = {
        {0x120, 320, 200, 32, 1280, 6}, {0x10F, 320, 200, 24, 960, 6},   {0x10E, 320, 200, 16, 640, 6},
        {0x10D, 320, 200, 15, 640, 6},  {0x013, 320, 200, 8, 320, 4},    {0x101, 640, 480, 8, 640, 4},
        {0x123, 320, 240, 32, 1280, 6}, {0x118, 1024, 768, 24, 3072, 6},
    };
    for (const Case& c : cases) {
        std::uint8_t b[256];
        mode_info(c.mode, b);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(u16(b, 0) & 0x19, 0x19u);  // supported, colour, graphics
        EXPECT_EQ(u16(b, 0) & 0x80, 0u);     // no linear frame buffer
        EXPECT_EQ(b[2], 0x07);               // window A readable and writable
        EXPECT_EQ(u16(b, 4), 64u);           // granularity
        EXPECT_EQ(u16(b, 6), 64u);           // size
        EXPECT_EQ(u16(b, 8), 0xA000u);
        EXPECT_EQ(u16(b, 16), static_cast<unsigned>(c.line));
        EXPECT_EQ(u16(b, 18), static_cast<unsigned>(c.width));
        EXPECT_EQ(u16(b, 20), static_cast<unsigned>(c.height));
        EXPECT_EQ(b[25], c.bits);
        EXPECT_EQ(b[27], c.model);
    }
    std::uint8_t b[256];
    mode_info(0x120, b);
    // Pairs of mask size and bit position, so red is 8 bits starting at bit 16.
    const std::uint8_t fields[] = {8, 16, 8, 8, 8, 0, 8, 24};  // red, green, blue, reserved
    EXPECT_EQ(std::memcmp(b + 31, fields, 8), 0);
}

TEST_F(VesaBios, UnknownModesAreUnsupportedAndLeaveTheBufferAlone)
{
    std::uint8_t before[256], after[256];
    mode_info(0x120, before);
    // 0x1120 and 0x2120 are mode 0x120 with one higher bit set, so the number has to match as a
    // whole. In the answer, AL = 4Fh says the function exists and AH = 01h that the call failed.
    for (int mode : {0x000, 0x003, 0x0FF, 0x102, 0x11F, 0x1120, 0x2120, 0x3000, 0xFFFF}) {
        EXPECT_EQ(call(0x4F01, 0, static_cast<std::uint16_t>(mode)).ax, 0x014F) << std::hex << mode;
        // The transfer buffer still holds the block for 0x120, so equal bytes show that the
        // refused call wrote nothing there.
        copy_from_conventional(transfer_buffer, 256, after);
        EXPECT_EQ(std::memcmp(before, after, 256), 0);
    }
}

TEST_F(VesaBios, ControllerInformationListsTheModes)
{
    ASSERT_EQ(call(0x4F00).ax, 0x004F);
    std::uint8_t b[512];
    copy_from_conventional(transfer_buffer, 512, b);
    EXPECT_EQ(std::memcmp(b, "VESA", 4), 0);
    EXPECT_EQ(u16(b, 4), 0x0200u);
    // The mode list is given as a real-mode far pointer, offset at 14 and segment at 16; segment
    // times 16 plus offset is its linear address.
    const std::uint32_t list = u16(b, 16) * 16u + u16(b, 14);
    std::uint8_t modes[128];
    copy_from_conventional(list, sizeof modes, modes);
    bool has_120 = false;
    // The 128 bytes hold 64 words, and the count stops at 63 to stay inside them. A final n below
    // 63 therefore means that the 0xFFFF end mark was found.
    int n = 0;
    while (u16(modes, 2 * n) != 0xFFFF && n < 63) has_120 |= u16(modes, 2 * n++) == 0x120;
    EXPECT_TRUE(has_120);
    EXPECT_LT(n, 63);
}

// The steps build on each other: the bytes written through the window in the loop are what the
// later mode sets must keep or clear.
TEST_F(VesaBios, SetModeWindowAndTextMode)
{
    EXPECT_EQ(call(0x4F02, 0x120).ax, 0x004F);
    EXPECT_EQ(current_video_mode(), 0x120);
    EXPECT_EQ(call(0x4F03).bx, 0x120);
    // Bytes written through window A land at the window's position.
    for (int bank : {0, 2, 3, 63}) {
        // DX is the window position in units of the 64 KiB granularity, so bank 2 starts at byte
        // 131072 of video memory.
        ASSERT_EQ(call(0x4F05, 0, 0, static_cast<std::uint16_t>(bank)).ax, 0x004F);
        std::uint8_t* w = far_pointer(conventional_selector, 0xA0000);
        ASSERT_NE(w, nullptr);
        w[0] = static_cast<std::uint8_t>(bank + 1);
        // The window's last byte, to show that all 64 KiB are mapped and not just the start.
        far_pointer(conventional_selector, 0xAFFFF)[0] = 0xEE;
        EXPECT_EQ(video_memory()[bank * 65536], bank + 1);
        EXPECT_EQ(video_memory()[bank * 65536 + 65535], 0xEE);
        EXPECT_EQ(call(0x4F05, 0x0100).dx, bank);  // BH = 1 reads the position back
    }
    EXPECT_EQ(call(0x4F05, 0, 0, 64).ax, 0x014F);      // past the card's 4 MiB
    EXPECT_EQ(call(0x4F05, 0x0001, 0, 0).ax, 0x014F);  // there is no window B
    // Setting a mode clears video memory unless bit 15 asks to keep it.
    EXPECT_EQ(call(0x4F02, 0x8120).ax, 0x004F);
    // Bank 2 got the value 2 + 1 in the loop, and it outlives this mode set because 0x8120 is
    // 0x120 with bit 15 on.
    EXPECT_EQ(video_memory()[2 * 65536], 3);
    EXPECT_EQ(call(0x4F02, 0x10F).ax, 0x004F);
    EXPECT_EQ(video_memory()[2 * 65536], 0);
    EXPECT_EQ(call(0x4F02, 0x4120).ax, 0x014F);  // linear frame buffer asked: none
    EXPECT_EQ(call(0x4F02, 0x125).ax, 0x014F);
    // The two refused requests above leave the mode as it was.
    EXPECT_EQ(current_video_mode(), 0x10F);
    // AH = 0 is the plain BIOS mode set, here to text mode 3, and not a VESA function.
    call(0x0003);
    EXPECT_EQ(current_video_mode(), 3);
}

TEST_F(VesaBios, FarPointerReachesConventionalMemory)
{
    std::uint8_t* tb = far_pointer(conventional_selector, transfer_buffer);
    ASSERT_NE(tb, nullptr);
    std::memcpy(tb, "abc", 3);
    char back[4] = {};
    copy_from_conventional(transfer_buffer, 3, back);
    EXPECT_STREQ(back, "abc");
    EXPECT_EQ(far_pointer(conventional_selector, 0x100000), nullptr);
    EXPECT_EQ(far_pointer(0x1234, 0xA0000), nullptr);
    // Reading past 1 MiB gives zeros rather than whatever lies behind.
    std::uint8_t tail[8];
    // Filled with a value other than zero, so zeros found later must have been written by the
    // copy.
    std::memset(tail, 0xCC, sizeof tail);
    // The copy straddles the limit: bytes 0 to 3 come from 0xFFFFC to 0xFFFFF, and bytes 4 to 7
    // would start at 0x100000. Only the second half is checked.
    copy_from_conventional(0xFFFFC, 8, tail);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(tail[i], 0);
}

}  // namespace
