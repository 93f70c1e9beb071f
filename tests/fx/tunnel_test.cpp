/*
 * Checks the tunnel ray caster and its wave term for exact agreement with listed values and with
 * the reference implementation. The point tests cast into the shared ray_grid and compare it with
 * an array filled by the reference, while the picture tests run cast_tunnel, which draws pixels
 * and leaves the grid zero. A grid result therefore has to be read before the next cast. The wave
 * term is also compared by itself on random points, which separates an error there from one in the
 * search.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/lookup_tables_reference.h"
#include "fx/image.h"
#include "fx/ray_grid.h"
#include "fx/tunnel.h"
#include "fx/tunnel_reference.h"
#include "scenes/raycast_scenes.h"
#include "scenes/scene_values.h"
#include "tests/common/each_instruction_set.h"
#include "tests/common/noise.h"
#include "tests/fx/support/ray_fixtures.h"

namespace {

// The brace initialisers below rely on this order, with yaw before roll, as in the parameters of
// the cast functions.
struct TunnelArgs {
    int yaw, roll, focal, period, amplitude, offset;
};

void expect_point(GridPoint got, GridPoint want, const char* what)
{
    EXPECT_EQ(got.u, want.u) << what;
    EXPECT_EQ(got.v, want.v) << what;
    EXPECT_EQ(got.depth, want.depth) << what;
}

void cast_points(TunnelArgs a)
{
    cast_tunnel_points(a.yaw, a.roll, a.focal, reference_sine(), a.period, a.amplitude, a.offset);
}

// Straight along the axis: Q = Z, R1 = X, R2 = Y.
constexpr TunnelArgs straight{0, 0, 300, 256, 0, 0};

struct PointCase {
    const char* name;
    TunnelArgs args;
    int r, c;
    GridPoint expected;
};

// The texture offset is added to u alone: 24 becomes 1024 with an offset of 1000. On the diagonal
// a wave of +300 brings the hit nearer, from depth 2202 to 1567, and -300 moves it away to 2836.
const PointCase point_cases[] = {
    {"right edge, 8th evaluation", straight, 10, 32, {24, 0, 1948}},
    {"texture offset 1000", {0, 0, 300, 256, 0, 1000}, 10, 32, {1024, 0, 1948}},
    {"top left", straight, 0, 0, {20, -54, 1630}},
    {"top centre", straight, 0, 16, {38, -102, 3089}},
    {"diagonal, round", straight, 20, 26, {27, 73, 2202}},
    {"diagonal, wave +300", {0, 0, 300, 256, 300, 0}, 20, 26, {19, 52, 1567}},
    {"diagonal, wave -300", {0, 0, 300, 256, -300, 0}, 20, 26, {35, 94, 2836}},
};

TEST(Tunnel, ListedPointsComeOutExactly)
{
    for (const PointCase& p : point_cases) {
        cast_points(p.args);
        expect_point(grid_point(p.r, p.c), p.expected, p.name);
        // The reference writes to its own array, so the grid left by the fast cast cannot stand in
        // for its result.
        GridPoint grid[grid_points];
        cast_tunnel_points_reference(grid, p.args.yaw, p.args.roll, p.args.focal, reference_sine(),
                                     p.args.period, p.args.amplitude, p.args.offset);
        expect_point(grid[p.r * grid_columns + p.c], p.expected, p.name);
    }
}

TEST(Tunnel, OnlyTheCentreMissesLookingDownTheAxis)
{
    cast_points(straight);
    for (int r = 0; r < grid_rows; ++r)
        for (int c = 0; c < grid_columns; ++c) {
            const GridPoint p = grid_point(r, c);
            // The ray through the centre runs along the axis and never meets the wall, so it holds
            // the miss value; the other points must lie at least the focal distance of 300 away.
            if (r == 10 && c == 16)
                expect_point(p, {0, 0, -1}, "centre");
            else
                ASSERT_GE(p.depth, 300) << r << "," << c;
        }
}

// The wave term at theta = pi/4 with period 256 is amplitude * sin(pi/2).
TEST(Tunnel, WaveTermAtAQuarterTurnIsTheAmplitude)
{
    EXPECT_EQ(tunnel_wave_term_reference(1000, 1000, 256, 300), 300);
    EXPECT_EQ(tunnel_wave_term(1000, 1000, 256, 300), 300);
    EXPECT_EQ(tunnel_wave_term(1000, 1000, 256, -300), -300);
    // The origin has no angle of its own; both versions must give 0 there, even with a nonzero
    // amplitude.
    EXPECT_EQ(tunnel_wave_term(0, 0, 64, 500), 0);
    EXPECT_EQ(tunnel_wave_term_reference(0, 0, 64, 500), 0);
}

// Random points over the ring the searches probe, for the show's periods
// and others (the general form), both signs of amplitude.
TEST(Tunnel, FastWaveTermMatchesTheReferenceNearTheWall)
{
    const int periods[] = {256, 128, 64, -128, 512, 100, 3, -77};
    const int amplitudes[] = {1, -7, 294, -475, 500, 12345};
    std::uint32_t seed = 1;
    long compared = 0;
    for (int period : periods)
        for (int amplitude : amplitudes)
            for (int k = 0; k < 4000; ++k) {
                // Each seed follows from the one before, so every run tests the same points. The
                // remainder is 0 to 4000 and is taken while unsigned; subtracting 2000 after the
                // cast gives coordinates from -2000 to 2000.
                seed = mix(seed + 0x9E3779B9u);
                const std::int32_t r1 = static_cast<std::int32_t>(seed % 4001) - 2000;
                const std::int32_t r2 = static_cast<std::int32_t>(mix(seed) % 4001) - 2000;
                ASSERT_EQ(tunnel_wave_term(r1, r2, period, amplitude),
                          tunnel_wave_term_reference(r1, r2, period, amplitude))
                    << r1 << "," << r2 << " period " << period << " amplitude " << amplitude;
                ++compared;
            }
    // Guards against loops that compare too little: 8 periods, 6 amplitudes and 4000 points make
    // 192,000 comparisons.
    EXPECT_EQ(compared, 8L * 6 * 4000);
}

TEST(Tunnel, SecondCallGivesTheSamePictureAndLeavesTheGridZero)
{
    const TunnelArgs a{63000, 40000, 300, 128, -333, 800};
    std::vector<Pixel> first(frame_storage_pixels, 0xC0C0C0C0u), second = first;
    cast_tunnel(a.yaw, a.roll, a.focal, reference_sine(), a.period, a.amplitude, a.offset, first.data(),
                noise_texture(99u).data());
    for (const GridPoint& p : ray_grid) ASSERT_TRUE(p.u == 0 && p.v == 0 && p.depth == 0);
    // Something else in between, then the same arguments again.
    cast_tunnel(0, 0, 300, reference_sine(), 64, 500, 0, second.data(), noise_texture(99u).data());
    // Takes pixel 0 out of the influence of the call in between, so the comparison below depends
    // there on the last call alone.
    second[0] = first[0];
    cast_tunnel(a.yaw, a.roll, a.focal, reference_sine(), a.period, a.amplitude, a.offset, second.data(),
                noise_texture(99u).data());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], 0xC0C0C0C0u);      // pixel 0 is never written
    EXPECT_NE(first[64000], 0xC0C0C0C0u);  // the first spare pixel is
    EXPECT_EQ(first[64001], 0xC0C0C0C0u);
}

// Compares field by field and stops at the first difference, so a failing caller reports the
// arguments but not the point.
bool same_grid(const GridPoint* a, const GridPoint* b)
{
    for (int i = 0; i < grid_points; ++i)
        if (a[i].u != b[i].u || a[i].v != b[i].v || a[i].depth != b[i].depth) return false;
    return true;
}

// Here the cycle count is the roll and the yaw stays fixed; period, amplitude and texture offset
// are derived from the cycle.
TunnelArgs scene_args(int cycle)
{
    return {tunnel_yaw,
            cycle,
            tunnel_focal_distance,
            tunnel_period(cycle),
            tunnel_amplitude(cycle),
            raycast_texture_offset(cycle)};
}

// The static array is overwritten by each call. A failed ASSERT leaves only this helper, so a
// caller's loop continues with its next arguments.
void expect_same_points(TunnelArgs a)
{
    static GridPoint want[grid_points];
    cast_points(a);
    cast_tunnel_points_reference(want, a.yaw, a.roll, a.focal, reference_sine(), a.period, a.amplitude,
                                 a.offset);
    ASSERT_TRUE(same_grid(ray_grid, want)) << "yaw " << a.yaw << " roll " << a.roll << " focal " << a.focal
                                           << " period " << a.period << " amplitude " << a.amplitude;
}

// Every 61st cycle of scene 6 (1,075 frames spread over the whole cycle),
// the fast cast against the extended-precision one point by point.
TEST(Tunnel, FastCastMatchesTheReferenceOverTheSceneCycle)
{
    for (int cycle = 0; cycle < raycast_cycle_count; cycle += 61) expect_same_points(scene_args(cycle));
}

// Kept in its own suite so that a test filter can leave out the full sweep.
TEST(TunnelSlow, FastCastMatchesTheReferenceOnEveryFrameOfTheCycle)
{
    for (int cycle = 0; cycle < raycast_cycle_count; ++cycle) expect_same_points(scene_args(cycle));
}

// Other arguments within the callers' limits: small focal distances (where
// the products wrap), other periods, large amplitudes, angles past a turn.
const TunnelArgs other_args[] = {
    {0, 0, 1, 256, 0, 0},
    {81919, 81919, 7, 128, 400, -5},
    {12345, 54321, 100, 64, -500, 1 << 30},
    {1000, 2000, 299, 512, 200, 3},
    {63000, 22938, 300, -64, -475, 477},
    {30000, 5000, 32767, 256, 1000, 0},
    {500, 60000, 300, 3, 900, 9},
    {40000, 100, 2000, 100, 1 << 29, 0},
    {40000, 100, 300, 256, 2000000000, 0},
    {40000, 100, 30, 128, -2147483647 - 1, 0},
};

// Each search path (point by point, four points at a time with SSE4.1 and
// eight with AVX2) over the other arguments and a sample of the scene's cycle.
using TunnelPaths = EachInstructionSet;

TEST_P(TunnelPaths, CastMatchesTheReference)
{
    for (const TunnelArgs& a : other_args) expect_same_points(a);
    // A step of 509 gives 129 frames, which keeps the sample small because the whole test repeats
    // for each instruction set.
    for (int cycle = 0; cycle < raycast_cycle_count; cycle += 509) expect_same_points(scene_args(cycle));
}

INSTANTIATE_FOR_EACH_INSTRUCTION_SET(TunnelPaths);

TEST(Tunnel, PictureMatchesTheReference)
{
    std::vector<Pixel> got(frame_storage_pixels), want(frame_storage_pixels);
    // Identical noise in both buffers exposes a pixel that only one cast writes. The buffers carry
    // over from cycle to cycle, so each picture is drawn over the one before in both.
    for (int k = 0; k < frame_storage_pixels; ++k)
        got[k] = want[k] = mix(static_cast<std::uint32_t>(k) ^ 0x5555u);
    for (int cycle : {0, 4096, 22938, 44235, 50000, 65535}) {
        const TunnelArgs a = scene_args(cycle);
        cast_tunnel(a.yaw, a.roll, a.focal, reference_sine(), a.period, a.amplitude, a.offset, got.data(),
                    noise_texture(99u).data());
        cast_tunnel_reference(a.yaw, a.roll, a.focal, reference_sine(), a.period, a.amplitude, a.offset,
                              want.data(), noise_texture(99u).data());
        ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(Pixel))) << cycle;
    }
}

}  // namespace
