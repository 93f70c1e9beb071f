// The triple buffer between the program's thread and the display's: the
// display only ever gets the newest frame handed over, whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/native/frame_exchange.h"

namespace {

// Fills a whole frame of 320x200 four-byte pixels with one value before publishing it, so two
// differing bytes in a taken frame show it was mixed. The tests share one exchange, so each
// empties it first. One then publishes and takes on a single thread, the other takes while a
// second thread publishes.
void hand_over(std::uint8_t value)
{
    FrameSlot* slot = frame_to_fill();
    slot->layout = ScreenLayout{0x120, 320, 200, 32, 1280};
    std::memset(slot->pixels, value, 320 * 200 * 4);
    publish_frame();
}

TEST(FrameExchange, TheDisplayTakesOnlyTheNewestFrameAndEachOnce)
{
    while (take_newest_frame() != nullptr) {}
    hand_over(1);
    hand_over(2);
    hand_over(3);
    const FrameSlot* got = take_newest_frame();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->pixels[0], 3);
    EXPECT_EQ(take_newest_frame(), nullptr);
    hand_over(4);
    got = take_newest_frame();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->pixels[320 * 200 * 4 - 1], 4);
}

TEST(FrameExchange, AFrameTakenWhileFramesKeepComingIsNeverMixed)
{
    while (take_newest_frame() != nullptr) {}
    std::atomic<bool> done{false};
    std::thread program([&] {
        for (int k = 1; k <= 3000; ++k) hand_over(static_cast<std::uint8_t>(k));
        done = true;
    });
    std::uint64_t last_serial = 0;
    int taken = 0;
    // Even if all 3000 frames are out before the first take, the loop goes on until one is taken.
    while (!done.load() || taken == 0) {
        const FrameSlot* f = take_newest_frame();
        if (f == nullptr) continue;
        ++taken;
        EXPECT_GT(f->serial, last_serial);
        last_serial = f->serial;
        const std::uint8_t v = f->pixels[0];
        // 997 is odd, so successive steps reach all four bytes of a pixel in turn.
        for (int k = 0; k < 320 * 200 * 4; k += 997) ASSERT_EQ(f->pixels[k], v) << "a frame half overwritten";
    }
    program.join();
}

}  // namespace
