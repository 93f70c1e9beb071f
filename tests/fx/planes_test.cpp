/*
 * Checks the plane ray caster for exact results, against listed points and against the reference
 * implementation. The point tests call cast_planes_points, which leaves its result in the shared
 * ray_grid, and compare it with a separate array filled by the reference. The picture tests call
 * cast_planes, which draws pixels and leaves the grid zero, so points have to be read after a
 * points-only cast and before the next cast.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/lookup_tables_reference.h"
#include "fx/image.h"
#include "fx/planes.h"
#include "fx/planes_reference.h"
#include "fx/ray_grid.h"
#include "scenes/raycast_scenes.h"
#include "scenes/scene_values.h"
#include "tests/common/each_instruction_set.h"
#include "tests/common/noise.h"
#include "tests/fx/support/ray_fixtures.h"

namespace {

struct PlanesArgs {
    int roll, yaw, focal, offset;
};

void cast_points(PlanesArgs a)
{
    cast_planes_points(a.roll, a.yaw, a.focal, reference_sine(), a.offset);
}

// Level planes, looking straight ahead: Q = Z, R = X, S = -Y.
constexpr PlanesArgs level{0, 0, 200, 0};

TEST(Planes, ListedPointsComeOutExactly)
{
    struct Case {
        const char* name;
        int r, c;
        GridPoint expected;
    };
    // Rows 0 and 20 lie ten rows either side of the horizon row 10 and share u and depth; columns
    // 0 and 32 mirror each other, so only the sign of v differs. Depth grows towards the horizon:
    // 2075 at row 0, 4143 at row 5, 20555 at row 9.
    const Case cases[] = {
        {"top centre, 10th evaluation", 0, 16, {25, 0, 2075}},
        {"top left", 0, 0, {25, -83, 2075}},
        {"top right", 0, 32, {25, 83, 2075}},
        {"bottom centre, the floor", 20, 16, {25, 0, 2075}},
        {"just above the horizon, far", 9, 16, {256, 0, 20555}},
        {"row 5", 5, 16, {51, 0, 4143}},
    };
    cast_points(level);
    GridPoint want[grid_points];
    cast_planes_points_reference(want, level.roll, level.yaw, level.focal, reference_sine(), level.offset);
    for (const Case& c : cases) {
        const GridPoint got = grid_point(c.r, c.c);
        EXPECT_EQ(got.u, c.expected.u) << c.name;
        EXPECT_EQ(got.v, c.expected.v) << c.name;
        EXPECT_EQ(got.depth, c.expected.depth) << c.name;
        const GridPoint ref = want[c.r * grid_columns + c.c];
        EXPECT_TRUE(ref.u == c.expected.u && ref.v == c.expected.v && ref.depth == c.expected.depth)
            << c.name;
    }
}

TEST(Planes, OnlyTheHorizonRowMissesWhenLevel)
{
    cast_points(level);
    for (int r = 0; r < grid_rows; ++r)
        for (int c = 0; c < grid_columns; ++c) {
            const GridPoint p = grid_point(r, c);
            if (r == 10) {
                // A miss is stored as u 0, v 0 and depth -1; the negative depth tells it from a
                // hit.
                EXPECT_TRUE(p.u == 0 && p.v == 0 && p.depth == -1) << c;
            } else {
                EXPECT_GE(p.depth, 200) << r << "," << c;
            }
        }
}

TEST(Planes, CentreStillMissesWhenRolled)
{
    cast_points({4000, 0, 200, 0});
    const GridPoint p = grid_point(10, 16);
    EXPECT_TRUE(p.u == 0 && p.v == 0 && p.depth == -1);
}

TEST(Planes, SecondCallGivesTheSamePictureAndLeavesTheGridZero)
{
    const PlanesArgs a{4000, 22939, 258, 477};
    // Both pictures start from one fill, so pixels that no call writes compare equal. The level
    // cast in between would show up if anything it left behind reached the next call.
    std::vector<Pixel> first(frame_storage_pixels, 0x3C3C3C3Cu), second = first;
    cast_planes(a.roll, a.yaw, a.focal, reference_sine(), a.offset, first.data(), noise_texture(7u).data());
    for (const GridPoint& p : ray_grid) ASSERT_TRUE(p.u == 0 && p.v == 0 && p.depth == 0);
    cast_planes(0, 0, 200, reference_sine(), 0, second.data(), noise_texture(7u).data());
    cast_planes(a.roll, a.yaw, a.focal, reference_sine(), a.offset, second.data(), noise_texture(7u).data());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], 0x3C3C3C3Cu);
    EXPECT_NE(first[64000], 0x3C3C3C3Cu);
}

// A failed ASSERT returns from this helper only, so the callers' loops go on to their next
// arguments; the message therefore carries the arguments as well as the point.
void expect_same_points(PlanesArgs a)
{
    static GridPoint want[grid_points];
    cast_points(a);
    cast_planes_points_reference(want, a.roll, a.yaw, a.focal, reference_sine(), a.offset);
    for (int i = 0; i < grid_points; ++i)
        ASSERT_TRUE(ray_grid[i].u == want[i].u && ray_grid[i].v == want[i].v &&
                    ray_grid[i].depth == want[i].depth)
            << "point " << i << " roll " << a.roll << " yaw " << a.yaw << " focal " << a.focal;
}

// The cycle count itself serves as the yaw, the roll stays fixed, and focal distance and texture
// offset are derived from the cycle.
PlanesArgs scene_args(int cycle)
{
    return {planes_roll, cycle, planes_focal_distance(cycle), raycast_texture_offset(cycle)};
}

// Arguments across the callers' limits: small focal distances wrap the
// products; angles past a full turn.
const PlanesArgs other_args[] = {
    {0, 0, 1, 0},
    {81919, 81919, 3, -9},
    {16384, 100, 100, 1 << 30},
    {50000, 70000, 32767, 5},
    {4000, 12345, 17, 2},
    {32768, 49152, 250, -2147483647 - 1},
    {0, 0, 200, 0},
};

// Every 7th frame of scene 7's cycle (9,363 frames).
TEST(Planes, FastCastMatchesTheReferenceOverTheSceneCycle)
{
    for (int cycle = 0; cycle < raycast_cycle_count; cycle += 7) expect_same_points(scene_args(cycle));
}

// Each search path (point by point, four points at a time with SSE4.1 and
// eight with AVX2) over the other arguments and a sample of the scene's cycle.
using PlanesPaths = EachInstructionSet;

TEST_P(PlanesPaths, CastMatchesTheReference)
{
    for (const PlanesArgs& a : other_args) expect_same_points(a);
    for (int cycle = 0; cycle < raycast_cycle_count; cycle += 61) expect_same_points(scene_args(cycle));
}

INSTANTIATE_FOR_EACH_INSTRUCTION_SET(PlanesPaths);

// The separate suite name lets a test filter leave out this full sweep.
TEST(PlanesSlow, FastCastMatchesTheReferenceOnEveryFrameOfTheCycle)
{
    for (int cycle = 0; cycle < raycast_cycle_count; ++cycle) expect_same_points(scene_args(cycle));
}

TEST(Planes, PictureMatchesTheReference)
{
    std::vector<Pixel> got(frame_storage_pixels), want(frame_storage_pixels);
    // Both buffers begin with the same noise, so a pixel written by only one of the two casts
    // shows as a difference. They are not refilled between cycles: each cast draws over the
    // previous picture, and memcmp covers the whole storage.
    for (int k = 0; k < frame_storage_pixels; ++k)
        got[k] = want[k] = mix(static_cast<std::uint32_t>(k) ^ 0xAAAAu);
    for (int cycle : {0, 4096, 22939, 49177, 65535}) {
        const PlanesArgs a = scene_args(cycle);
        cast_planes(a.roll, a.yaw, a.focal, reference_sine(), a.offset, got.data(), noise_texture(7u).data());
        cast_planes_reference(a.roll, a.yaw, a.focal, reference_sine(), a.offset, want.data(),
                              noise_texture(7u).data());
        ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(Pixel))) << cycle;
    }
}

}  // namespace
