// The sparkles' generator is the C standard's portable example, unseeded.
#include <gtest/gtest.h>

#include "scenes/sparkle_random.h"

namespace {

TEST(SparkleRandom, FirstValuesFromTheUnseededState)
{
    sparkle_random_next = 1;
    const int expected[12] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086, 2749, 12767};
    for (int value : expected) EXPECT_EQ(sparkle_random(), value);
}

TEST(SparkleRandom, WrapsIn32BitsAndKeepsFifteenBits)
{
    // A state whose product overflows 32 bits many times over.
    sparkle_random_next = 0xFFFFFFFFu;
    const std::uint32_t next = 0xFFFFFFFFu * 1103515245u + 12345u;
    EXPECT_EQ(sparkle_random(), static_cast<int>((next >> 16) & 0x7FFFu));
    EXPECT_EQ(sparkle_random_next, next);
    sparkle_random_next = 1;
    for (int k = 0; k < 100000; ++k) {
        const int v = sparkle_random();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

}  // namespace
