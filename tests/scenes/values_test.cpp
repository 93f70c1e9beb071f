// The values the scenes derive from the frame's time, against the figures
// worked out for chosen times.
#include <gtest/gtest.h>

#include <algorithm>

#include "scenes/scene_values.h"

namespace {

// Pins the pure time-to-value functions of the scenes to worked-out results, so a change in
// rounding or in a scene boundary shows up as a failed number. Each test passes tick counts
// straight to those functions and shares no state with the others, so they run in any order.
// Tables and single checks fix chosen ticks, mainly scene edges, peaks and the two sides of a
// rounding step, while sweeps check ranges over longer spans. The failing tick or window number is
// streamed after many checks because the loops would otherwise hide it.
TEST(PlasmaWindow, OffsetsAtChosenTimes)
{
    // 50000 shows that fractions are cut toward zero: 80 * sin(2 pi * 50000 / 65536) is about
    // -79.7 and gives -79, where rounding down would give -80.
    const struct {
        std::int32_t now;
        int wy, wx;
    } cases[] = {
        {0, 0, 0},        {50000, -10, -79}, {8192, 64, 56},  // quarter period of wy: sin is exactly 1
        {16384, 0, 80},                                       // sin(pi) of the double pi is a hair above 0
        {24576, -64, 56}, {32768, 0, 0},     {49152, 0, -80},
    };
    for (const auto& c : cases) {
        const PlasmaWindow w = plasma_window(c.now);
        EXPECT_EQ(w.wy, c.wy) << c.now;
        EXPECT_EQ(w.wx, c.wx) << c.now;
    }
}

TEST(PlasmaWindow, StaysInsideAngleTableAndRepeats)
{
    // A step of 7 shares no factor with the power-of-two periods, so successive laps sample
    // different phases.
    for (std::int32_t now = 0; now < 201608; now += 7) {
        const PlasmaWindow w = plasma_window(now);
        ASSERT_GE(w.wy, -64);
        ASSERT_LE(w.wy, 64);
        ASSERT_GE(w.wx, -80);
        ASSERT_LE(w.wx, 80);
        // Keeps the later time inside the swept span too; only wx is compared, whose full period
        // is 65536 ticks.
        if (now + 65536 < 201608) {
            const PlasmaWindow later = plasma_window(now + 65536);
            ASSERT_EQ(later.wx, w.wx) << now;
        }
    }
}

TEST(IntroFade, Factor)
{
    // The figures fit 255 * now / 100304 cut to an integer: 655 gives 1.67, hence 1, and the last
    // tick, 100303, stops at 254.
    EXPECT_EQ(intro_fade_factor(0), 0);
    EXPECT_EQ(intro_fade_factor(655), 1);
    EXPECT_EQ(intro_fade_factor(50000), 127);
    EXPECT_EQ(intro_fade_factor(100303), 254);
}

TEST(BandFade, FactorTable)
{
    // Each fade falls from 255 to 64, then climbs back. The midpoint of either leg is 159.5, cut
    // to 159, and the climb ends at 254 because its last tick is one short of the full span.
    const struct {
        BandFadeTimes times;
        std::int32_t now;
        int f;
    } cases[] = {
        {band_fade_first_times, 201608, 255},  {band_fade_first_times, 216242, 159},
        {band_fade_first_times, 230875, 64},   {band_fade_first_times, 230876, 64},
        {band_fade_first_times, 239956, 159},  {band_fade_first_times, 249035, 254},
        {band_fade_second_times, 249036, 255}, {band_fade_second_times, 265421, 159},
        {band_fade_second_times, 281805, 64},  {band_fade_second_times, 281806, 64},
        {band_fade_second_times, 291637, 159}, {band_fade_second_times, 301467, 254},
    };
    for (const auto& c : cases) EXPECT_EQ(band_fade_factor(c.times, c.now), c.f) << c.now;
}

TEST(StripValues, ScrollAndWindowRows)
{
    // The scroll counts down as (502987 - now) / 256: 201519 / 256 gives 787 at the start, and the
    // last tick has 1 / 256, hence 0.
    EXPECT_EQ(strip_scroll(301468), 787);
    EXPECT_EQ(strip_scroll(502986), 0);
    EXPECT_EQ(strip_scroll(502987 - 256), 1);
    EXPECT_EQ(strip_scroll(502987 - 257), 1);
    EXPECT_EQ(strip_window_top(9, 787), 9 * 787 % 300);
    EXPECT_EQ(strip_window_top(6, 50), 0);  // wraps from 0 to 299 ...
    EXPECT_EQ(strip_window_top(6, 49), 294);
    EXPECT_EQ(strip_window_top(1, 299), 299);
    EXPECT_EQ(strip_window_top(1, 300), 0);
}

TEST(StripValues, CrossFadeWeightSparkleTargetLogoWeight)
{
    // The ramp fits 255 * (now - 301468) / 26212, so its last tick gives 254.99, cut to 254.
    EXPECT_EQ(strip_cross_fade_weight(301468), 0);
    EXPECT_EQ(strip_cross_fade_weight(327679), 254);
    EXPECT_EQ(sparkle_target(403047), 0);
    // Fourteen ticks in, 14 * 7000 / 99940 is 0.98 and still cuts to 0.
    EXPECT_EQ(sparkle_target(403061), 0);
    EXPECT_EQ(sparkle_target(403062), 1);  // 15 * 7000 / 99940
    EXPECT_EQ(sparkle_target(502986), 6999);
    // sin(now * pi / 32): period 64 ticks; 16 ticks in, the sine is 1.
    EXPECT_EQ(logo_weight(483328 + 8), 217);
    // The weights fit 128 + 127 * sin, cut to an integer: 255 at the peak, 1 at the trough, and
    // 128 - 89.8 = 38.2, hence 38, at 40 ticks.
    EXPECT_EQ(logo_weight(483328 + 16), 255);
    EXPECT_EQ(logo_weight(483328 + 48), 1);
    EXPECT_EQ(logo_weight(483328 + 40), 38);
    for (std::int32_t now = 483326; now < 502987; ++now) {
        const int w = logo_weight(now);
        ASSERT_GE(w, 1) << now;
        ASSERT_LE(w, 255) << now;
    }
}

TEST(RaycastValues, DerivedValuesTable)
{
    // The cycle is now modulo 65536, so 502987 - 7 * 65536 = 44235. The texture offset is cycle /
    // 48, here 921.
    const struct {
        std::int32_t now;
        int cycle, period, amplitude, texture_offset;
    } tunnel[] = {
        {502987, 44235, 256, 294, 921},
        {524288, 0, 256, 0, 0},
        {532480, 8192, 128, 0, 170},
        {612762, 22938, 64, -475, 477},
    };
    for (const auto& c : tunnel) {
        const int cycle = raycast_cycle(c.now);
        EXPECT_EQ(cycle, c.cycle) << c.now;
        EXPECT_EQ(tunnel_period(cycle), c.period) << c.now;
        EXPECT_EQ(tunnel_amplitude(cycle), c.amplitude) << c.now;
        EXPECT_EQ(raycast_texture_offset(cycle), c.texture_offset) << c.now;
    }
    // The focal distance swings by 100 around 200 every 16384 ticks; a quarter of that, 4096,
    // gives 300.
    const struct {
        std::int32_t now;
        int cycle, focal, texture_offset;
    } planes[] = {
        {612763, 22939, 258, 477},
        {655360, 0, 200, 0},
        {659456, 4096, 300, 85},
        {704537, 49177, 200, 1024},
    };
    for (const auto& c : planes) {
        const int cycle = raycast_cycle(c.now);
        EXPECT_EQ(cycle, c.cycle) << c.now;
        EXPECT_EQ(planes_focal_distance(cycle), c.focal) << c.now;
        EXPECT_EQ(raycast_texture_offset(cycle), c.texture_offset) << c.now;
    }
}

TEST(RaycastValues, PeriodScheduleAndAmplitudeZeros)
{
    // One period per eighth of the cycle, held from its first tick to its last.
    const int periods[8] = {256, 128, 64, 256, 128, 256, 64, 128};
    for (int eighth = 0; eighth < 8; ++eighth) {
        EXPECT_EQ(tunnel_period(eighth * 8192), periods[eighth]);
        EXPECT_EQ(tunnel_period(eighth * 8192 + 8191), periods[eighth]);
        // The amplitude runs a whole sine in each eighth, so it is zero where the period switches.
        EXPECT_EQ(tunnel_amplitude(eighth * 8192), 0);
        EXPECT_EQ(tunnel_amplitude(eighth * 8192 + 4096), 0);
    }
    EXPECT_EQ(tunnel_amplitude(2048), 500);
    EXPECT_EQ(tunnel_amplitude(6144), -500);
    EXPECT_EQ(planes_focal_distance(12288), 100);
}

TEST(StripeWindows, Table)
{
    // Rows are inclusive and adjoin without gaps; the first band has 35 rows, the others 30.
    // Starts are 12694 ticks apart and windows last 19041, so neighbours overlap by 6347 ticks.
    const StripeWindow expected[6] = {
        {704538, 717232, 0, 34},   {710885, 729926, 35, 64},   {723579, 742620, 65, 94},
        {736273, 755314, 95, 124}, {748967, 768008, 125, 154}, {761661, 780702, 155, 184},
    };
    for (int k = 1; k <= stripe_window_count; ++k) {
        const StripeWindow w = stripe_window(k);
        // Window 1's formula start lies before the scene; it is active from the scene's start.
        EXPECT_EQ(std::max(w.from, scene8_start), expected[k - 1].from) << k;
        EXPECT_EQ(w.until, expected[k - 1].until) << k;
        EXPECT_EQ(w.first_row, expected[k - 1].first_row) << k;
        EXPECT_EQ(w.last_row, expected[k - 1].last_row) << k;
    }
    EXPECT_EQ(stripe_offset(704538), 22016);
    // 704538 % 256 is 26, so this is the last tick of its 256-tick block; the next tick adds 8.
    EXPECT_EQ(stripe_offset(704538 + 255 - 704538 % 256), 22016);
    EXPECT_EQ(stripe_offset(704538 + 256 - 704538 % 256), 22024);
}

TEST(ClosingValues, SmearWeights)
{
    // With u = now / 256, the weights fit 29 + sin(u * pi / n), n being the second argument, cut
    // to an integer. One step past the peak gives 29.92, hence 29.
    EXPECT_EQ(smear_weight(705536, 8), 30);  // u = 2756
    EXPECT_EQ(smear_weight(707584, 8), 28);  // u = 2764
    EXPECT_EQ(smear_weight(807424, 4), 30);  // u = 3154
    EXPECT_EQ(smear_weight(806400, 4), 28);  // u = 3150
    EXPECT_EQ(smear_weight(705536 + 256, 8), 29);
    // A stride of 256 visits each u once.
    for (std::int32_t now = 704538; now < 906094; now += 256) {
        const int w = smear_weight(now, now < 806094 ? 8 : 4);
        ASSERT_GE(w, 28) << now;
        ASSERT_LE(w, 30) << now;
    }
}

TEST(ClosingValues, VolumeLineAndFade)
{
    EXPECT_EQ(closing_volume(856095), 99);
    EXPECT_EQ(closing_volume(881094), 50);
    // 500 ticks before 906094 is the last tick with a volume of 1; one tick later 499 / 500 cuts
    // to 0.
    EXPECT_EQ(closing_volume(905594), 1);
    EXPECT_EQ(closing_volume(905595), 0);
    EXPECT_EQ(closing_volume(906093), 0);
    EXPECT_EQ(closing_fade_factor(806094), 255);
    EXPECT_EQ(closing_fade_factor(856094), 127);
    // The factor fits 255 * (906094 - now) / 100000: 393 ticks left give 1.002, 392 give 0.9996.
    EXPECT_EQ(closing_fade_factor(905701), 1);
    EXPECT_EQ(closing_fade_factor(905702), 0);
}

}  // namespace
