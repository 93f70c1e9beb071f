// The read-back of the presented screen: every path gives the reference's
// bytes, at both depths, over random screens and every byte value.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/common/each_instruction_set.h"
#include "tools/common/screen_rgb.h"
#include "tools/common/screen_rgb_reference.h"

namespace {

constexpr std::size_t rgb_bytes = 320 * 200 * 3;

using ScreenRgbPaths = EachInstructionSet;

TEST_P(ScreenRgbPaths, GiveTheReferenceBytesAtBothDepths)
{
    std::mt19937 random(20240);
    // Exactly a picture, so a read or write past its end is the sanitizers' to see.
    std::vector<std::uint8_t> screen(320 * 200 * 4);
    for (int round = 0; round < 4; ++round) {
        for (std::uint8_t& b : screen)
            b = static_cast<std::uint8_t>(round == 0 ? (&b - screen.data()) : random());
        for (const int depth : {32, 24}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", depth " + std::to_string(depth));
            std::vector<std::uint8_t> expected(rgb_bytes + 16, 0xA5), got = expected;
            screen_to_rgb_reference(screen.data(), depth, expected.data());
            screen_to_rgb(screen.data(), depth, got.data());
            EXPECT_TRUE(got == expected);  // the guard bytes past the picture too
        }
    }
}

INSTANTIATE_FOR_EACH_INSTRUCTION_SET(ScreenRgbPaths);

}  // namespace
