/*
 * Checks the sine, angle and wave tables, first at hand-picked entries and then entry by entry
 * against a direct computation. The tables are globals that the fixture builds once before the
 * first test; the tests only read them, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/lookup_tables.h"
#include "assets/lookup_tables_reference.h"

namespace {

class LookupTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { build_lookup_tables(); }
};

// The centre (0, 0) is row 300, column 480, and (-480, -300) is entry 0. Nothing checks the
// bounds: callers keep x in -480..479 and y in -300..299.
int angle_at(int x, int y)
{
    return angle_table[(y + 300) * angle_table_width + (x + 480)];
}

TEST_F(LookupTables, SineEntries)
{
    // A turn is 65,536 entries, so 81,920 repeats 16,384. Entry 1 is 32768 * sin(2 pi / 65536) =
    // 3.14, cut to 3; entry 65,535 is cut towards zero to -3, not down to -4.
    const struct {
        int i;
        int value;
    } cases[] = {{0, 0},          {1, 3},      {8192, 23170}, {16384, 32768}, {32768, 0},
                 {49152, -32768}, {65535, -3}, {98303, 3},    {65536, 0},     {81920, 32768}};
    for (const auto& c : cases) EXPECT_EQ(sine_table[c.i], c.value) << "entry " << c.i;
}

// The peak of +32,768 is one more than a signed 16-bit integer holds, so the entries cannot be
// narrowed to that type.
TEST_F(LookupTables, SineStaysInRange)
{
    for (int i = 0; i < sine_table_size; ++i) {
        ASSERT_GE(sine_table[i], -32768) << i;
        ASSERT_LE(sine_table[i], 32768) << i;
    }
}

TEST_F(LookupTables, AngleEntries)
{
    // A turn is 256 steps with 128 along positive x. (479, 299) lies at 31.97 degrees, 22.7 steps,
    // giving 150. Column x = 0 holds the angles of x = 1, so (0, 1) is 160 like (1, 1).
    const struct {
        int x, y, value;
    } cases[] = {
        {1, 0, 128},     {0, 0, 128},      {0, 1, 160},   {0, -1, 95},    {0, 299, 191},
        {0, -300, 64},   {-1, 0, 0},       {-480, 0, 0},  {-480, 1, 255}, {-480, -1, 0},
        {479, 299, 150}, {-480, -300, 22}, {479, 0, 128}, {1, 1, 160},    {-1, -1, 31},
    };
    for (const auto& c : cases) EXPECT_EQ(angle_at(c.x, c.y), c.value) << "(" << c.x << ", " << c.y << ")";
}

// Extended precision shows on the diagonals: the double pi is a little small,
// so the lower half-diagonals truncate one below the integer.
TEST_F(LookupTables, AngleDiagonals)
{
    for (int x = 1; x <= 300; ++x) {
        EXPECT_EQ(angle_at(x, -x), 95) << x;
        EXPECT_EQ(angle_at(-x, -x), 31) << x;
        // The last row is y = 299, while -300 is still in the table.
        if (x < 300) {
            EXPECT_EQ(angle_at(x, x), 160) << x;
            EXPECT_EQ(angle_at(-x, x), 224) << x;
        }
    }
}

TEST_F(LookupTables, WaveEntries)
{
    const int wave1_start[10] = {0, 0, 0, 0, 0, 1, 1, 2, 3, 4};
    for (int j = 0; j < 10; ++j) EXPECT_EQ(wave1[j], wave1_start[j]) << j;
    // Half of the peak of 85 is 42.5, cut to 42.
    EXPECT_EQ(wave1[32], 42);
    EXPECT_EQ(wave1[128], 0);
    EXPECT_EQ(wave1[64], 85);
    EXPECT_EQ(wave1[192], 85);
    EXPECT_EQ(wave2[16], 15);
    EXPECT_EQ(wave2[96], 85);
    EXPECT_EQ(wave3[8], 2);
    EXPECT_EQ(wave3[24], 2);
    // The sum is taken as int, so an excess over 255 shows here and does not wrap. Three peaks of
    // 85 make exactly 255.
    for (int j = 0; j < wave_table_size; ++j) ASSERT_LE(wave1[j] + wave2[j] + wave3[j], 255) << j;
}

// The fast construction against one libm call per element, every entry.
TEST_F(LookupTables, EqualTheDirectComputation)
{
    std::vector<std::int32_t> sine(sine_table_size);
    build_sine_table_reference(sine.data());
    for (int i = 0; i < sine_table_size; ++i) ASSERT_EQ(sine_table[i], sine[i]) << "sine entry " << i;

    std::vector<std::uint8_t> angle(angle_table_width * angle_table_height);
    build_angle_table_reference(angle.data());
    for (int k = 0; k < angle_table_width * angle_table_height; ++k)
        ASSERT_EQ(angle_table[k], angle[k]) << "angle at x " << k % 960 - 480 << ", y " << k / 960 - 300;

    std::uint8_t w1[256], w2[256], w3[256];
    build_wave_tables_reference(w1, w2, w3);
    for (int j = 0; j < wave_table_size; ++j) {
        ASSERT_EQ(wave1[j], w1[j]) << j;
        ASSERT_EQ(wave2[j], w2[j]) << j;
        ASSERT_EQ(wave3[j], w3[j]) << j;
    }
}

}  // namespace
