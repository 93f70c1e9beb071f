// present_frame at 32 and 24 bits per pixel against the stand-in card's
// video memory, and the 24-bit window walk against its plain definition.
#include "video/present.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless.h"

namespace {

alignas(64) FrameBuffer test_frame;

class Present : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        set_video_mode(0x120);  // clears video memory
        for (int i = 0; i < frame_storage_pixels; ++i)
            test_frame[i] =
                static_cast<Pixel>(i * 2654435761u) ^ 0x5A000000u;  // every byte varies, 4th byte too
    }
    static const std::uint8_t* frame_bytes() { return reinterpret_cast<const std::uint8_t*>(test_frame); }
    static const std::uint8_t* screen() { return video_memory(); }
};

// The 24-bit walk as written: visit bytes blue, green, red and skip the 4th.
int reference_walk(const std::uint8_t* src, std::uint8_t* dst, int s, int count)
{
    for (int k = 0; k < count; ++k) {
        dst[k] = src[s];
        s += s % 4 == 2 ? 2 : 1;
    }
    return s;
}

TEST_F(Present, ThirtyTwoBitsCopyTheWholeStorageThroughFourWindows)
{
    std::vector<Pixel> before(test_frame, test_frame + frame_storage_pixels);
    present_frame(test_frame, 32);
    // All 262,144 bytes: window 3 carries the spare tail's first 6,144 bytes below the screen.
    EXPECT_EQ(std::memcmp(screen(), frame_bytes(), frame_storage_bytes), 0);
    EXPECT_EQ(screen()[frame_storage_bytes], 0);  // nothing past the fourth window
    EXPECT_EQ(std::memcmp(test_frame, before.data(), sizeof test_frame), 0);  // frame itself untouched
}

TEST_F(Present, TwentyFourBitsShowPixelQPlusOneAndBlackenColumnZero)
{
    std::vector<Pixel> before(test_frame, test_frame + frame_storage_pixels);
    present_frame(test_frame, 24);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(test_frame[y * 320], 0u) << "row " << y;
    for (int i = 0; i < frame_storage_pixels; ++i) {
        const bool left_edge = i % 320 == 0 && i < 64000;
        ASSERT_EQ(test_frame[i], left_edge ? 0u : before[i]) << "pixel " << i;
    }
    // Screen byte k is frame byte 4 * (k / 3 + 1) + k % 3, for the 192,000 visible bytes.
    for (int k = 0; k < 192000; ++k)
        ASSERT_EQ(screen()[k], frame_bytes()[4 * (k / 3 + 1) + k % 3]) << "screen byte " << k;
    // Window 2 is written only up to the end of the visible screen.
    for (int k = 192000; k < 3 * 65536; ++k) ASSERT_EQ(screen()[k], 0) << "screen byte " << k;
    for (int y = 0; y < 200; ++y)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(screen()[y * 960 + 319 * 3 + c], y < 199 ? 0 : frame_bytes()[256000 + c]);
}

TEST_F(Present, WhiteLeftEdgeShowsIn32AndIsBlackenedIn24)
{
    std::memset(test_frame, 0, sizeof test_frame);
    for (int y = 0; y < 200; ++y) test_frame[y * 320] = 0x00FFFFFF;
    present_frame(test_frame, 32);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(std::memcmp(screen() + y * 1280, "\xFF\xFF\xFF\x00", 4), 0);
    present_frame(test_frame, 24);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(test_frame[y * 320], 0u);
    for (int k = 0; k < 192000; ++k) ASSERT_EQ(screen()[k], 0) << "screen byte " << k;
}

TEST_F(Present, AllBlackFrameGivesBlackScreenAtBothDepths)
{
    std::memset(test_frame, 0, sizeof test_frame);
    for (int depth : {32, 24}) {
        present_frame(test_frame, depth);
        for (int k = 0; k < 256000; ++k) ASSERT_EQ(screen()[k], 0) << depth << " bpp, byte " << k;
        for (Pixel p : test_frame) ASSERT_EQ(p, 0u);
    }
}

TEST_F(Present, OtherDepthsTouchNeitherScreenNorFrame)
{
    std::vector<Pixel> before(test_frame, test_frame + frame_storage_pixels);
    for (int depth : {0, 8, 15, 16, 23, 25, 31, 33}) {
        present_frame(test_frame, depth);
        EXPECT_EQ(std::memcmp(test_frame, before.data(), sizeof test_frame), 0) << depth;
        for (int k = 0; k < 262144; ++k) ASSERT_EQ(screen()[k], 0) << depth << " bpp, byte " << k;
    }
}

TEST_F(Present, CopyBank24MatchesTheByteWalkFromEveryPhase)
{
    static std::uint8_t expected[65536];
    struct Case {
        int window, source, count;
    };
    const Case cases[] = {
        {0, 4, 65536}, {1, 87385, 65536}, {2, 174766, 60928},  // the three windows of a frame
        {0, 5, 11},    {1, 6, 12},        {2, 7, 13},         {3, 0, 1},
        {0, 9, 0},     {1, 3, 100},       {2, 1000, 25},      {3, 2, 65535},
    };
    for (const Case& c : cases) {
        const int want = reference_walk(frame_bytes(), expected, c.source, c.count);
        const int got = copy_bank_24(test_frame, c.window, c.source, c.count);
        EXPECT_EQ(got, want) << "window " << c.window << " from " << c.source;
        EXPECT_EQ(std::memcmp(screen() + c.window * 65536, expected, static_cast<std::size_t>(c.count)), 0)
            << "window " << c.window << " from " << c.source;
    }
}

TEST_F(Present, TheThreeWindowsContinueWhereThePreviousStopped)
{
    static std::uint8_t scratch[65536];
    const int s1 = reference_walk(frame_bytes(), scratch, 4, 65536);
    const int s2 = reference_walk(frame_bytes(), scratch, s1, 65536);
    EXPECT_EQ(s1, 87385);   // green byte of screen pixel 21,845
    EXPECT_EQ(s2, 174766);  // red byte of screen pixel 43,690
    EXPECT_EQ(s1 % 4, 1);
    EXPECT_EQ(s2 % 4, 2);
}

}  // namespace
