/*
 * Checks the drawing of one grid cell: a rectangle textured and darkened by depth, with u, v and
 * depth interpolated between four corner points given clockwise from the top left. Texture
 * coordinates and depths are stepped in 16.16 fixed point, first down the left and right edges and
 * then across each row. Hand-worked cells pin the stepping, the shading, the repair of missing
 * corners and the pixels that get written. Random cells are then compared with a plain reference,
 * on the default path and on each instruction set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fx/grid_cell.h"
#include "fx/grid_cell_reference.h"
#include "fx/image.h"
#include "fx/ray_grid.h"
#include "tests/common/each_instruction_set.h"
#include "tests/common/noise.h"

namespace {

// A texture whose texel (u, v) names its own coordinates: blue = u, green = v.
std::vector<Pixel> coordinate_texture()
{
    std::vector<Pixel> tex(texture_pixels);
    // Rows are 256 texels wide, so the low byte of the index is u and the rest is v. The 4th byte
    // 0xAB must never reach the picture, where the destination keeps its own.
    for (int t = 0; t < texture_pixels; ++t)
        tex[t] = 0xAB000000u | 0x00550000u | static_cast<Pixel>((t >> 8) << 8) | static_cast<Pixel>(t & 0xFF);
    return tex;
}

std::vector<Pixel> filled(int count, Pixel value)
{
    return std::vector<Pixel>(count, value);
}

std::uint8_t byte_of(Pixel p, int shift)
{
    return static_cast<std::uint8_t>(p >> shift);
}

TEST(StepFill, StoresTheUpperHalfAfterEachStep)
{
    std::int32_t table[6] = {-7, -7, -7, -7, -7, -7};
    // Starting at 1.0 with a step of 1.5, the sums are 2.5, 4.0, 5.5 and 7.0. The start value
    // itself is not stored, and the -7 at both ends shows that nothing outside entries 1 to 4 is
    // touched.
    step_fill(table, 1, 4, 0x00010000, 0x00018000);
    const std::int32_t expected[6] = {-7, 2, 4, 5, 7, -7};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(table[k], expected[k]) << k;
}

TEST(StepFill, ShiftsLogicallyAndWraps)
{
    std::int32_t table[3];
    // -1.0 in 16.16 after the first step, then past the top of 32 bits.
    step_fill(table, 0, 2, 0, -0x00010000);
    EXPECT_EQ(table[0], 0xFFFF);
    step_fill(table, 0, 2, 0x7FFF0000, 0x00010000);
    EXPECT_EQ(table[0], 0x8000);
    EXPECT_EQ(table[1], 0x8001);
    step_fill(table, 0, 1, static_cast<std::int32_t>(0xFFFF8000u), 0x00010000);
    EXPECT_EQ(table[0], 0x0000);  // wrapped through 2^32
}

// The left edge from TL.u = 0 down to BL.u = 7 over ten rows: the rows start
// at 0, 1, 2, 2, 3, 4, 4, 5, 6, 6; seen as the texel column of each row's
// first pixel when u does not change across the row.
TEST(GridCell, EdgeValuesStepWithTheTruncatedStep)
{
    const std::vector<Pixel> tex = coordinate_texture();
    std::vector<Pixel> dst = filled(frame_storage_pixels, 0);
    draw_grid_cell(0, 0, 10, 10, {0, 0, 0}, {0, 0, 0}, {7, 0, 0}, {7, 0, 0}, dst.data(), tex.data());
    // A row holds the edge after its step, so row 0 is at 0.7 and row 2 at 2.1. The step 7 * 65536
    // / 10 is cut to 45875, and ten of them make 458750, just under 7.0, which is why the last row
    // shows 6 and not 7.
    const int expected[10] = {0, 1, 2, 2, 3, 4, 4, 5, 6, 6};
    for (int y = 0; y < 10; ++y) EXPECT_EQ(byte_of(dst[y * 320 + 1], 0), expected[y]) << y;
}

TEST(GridCell, IdentityCellShowsTheTexelOneStepOnInBothDirections)
{
    const std::vector<Pixel> tex = coordinate_texture();
    std::vector<Pixel> dst = filled(frame_storage_pixels, 0x12345678u);
    draw_grid_cell(0, 0, 10, 10, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, dst.data(), tex.data());
    // The loops go one pixel beyond the cell on the right and below. The written columns are x0 +
    // 1 to x1 and the rows y0 to y1 - 1, so column 0, column 11 and row 10 must keep their old
    // value.
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 11; ++x) {
            const Pixel p = dst[y * 320 + x];
            if (x >= 1 && x <= 10 && y <= 9) {
                EXPECT_EQ(p, 0x12550000u | static_cast<Pixel>((y + 1) << 8) | static_cast<Pixel>(x))
                    << x << "," << y;  // the 4th byte stays the destination's
            } else {
                EXPECT_EQ(p, 0x12345678u) << x << "," << y;
            }
        }
}

// One cell on a single-colour texture. The four corners share a depth, so the shade is constant,
// and their differing u and v must not matter.
struct ShadeCase {
    const char* name;
    GridPoint tl, tr, br, bl;
    Pixel texel;
    Pixel expected;  // every written pixel
};

// The weight is 256 - (depth >> 6) and does not go below 0. Depth 6400 gives 256 - 100 = 156, and
// 200 * 156 >> 8 = 121 = 0x79. Depth 63 still shifts to 0 and leaves the colour whole; 16320 gives
// weight 1, too little for even 255 to survive the shift. Missing corners take depth 32767, far
// beyond the point of black.
const ShadeCase shade_cases[] = {
    {"depth 6400 weighs 156",
     {3, 4, 6400},
     {9, 1, 6400},
     {0, 0, 6400},
     {50, 7, 6400},
     0xFFC8C8C8u,
     0x00797979u},
    {"depth 63 is unshaded", {0, 0, 63}, {9, 1, 63}, {0, 0, 63}, {5, 7, 63}, 0x11C8A0F0u, 0x00C8A0F0u},
    {"depth 16320 weighs 1",
     {0, 0, 16320},
     {0, 0, 16320},
     {0, 0, 16320},
     {0, 0, 16320},
     0x00FF80FFu,
     0x00000000u},
    {"depth 16384 is black",
     {1, 2, 16384},
     {30, 40, 16384},
     {5, 6, 16384},
     {7, 8, 16384},
     0x00FFFFFFu,
     0x00000000u},
    {"all missing is black", {1, 2, -1}, {30, 40, -1}, {5, 6, -1}, {7, 8, -1}, 0x00FFFFFFu, 0x00000000u},
};

TEST(GridCell, ShadesByDepthEveryColourByteByItself)
{
    for (const ShadeCase& c : shade_cases) {
        const std::vector<Pixel> tex = filled(texture_pixels, c.texel);
        std::vector<Pixel> dst = filled(frame_storage_pixels, 0x5A000000u);
        draw_grid_cell(40, 20, 50, 30, c.tl, c.tr, c.br, c.bl, dst.data(), tex.data());
        for (int y = 20; y < 30; ++y)
            for (int x = 41; x <= 50; ++x)
                ASSERT_EQ(dst[y * 320 + x], 0x5A000000u | c.expected) << c.name << " " << x << "," << y;
    }
}

TEST(GridCell, MissingTopLeftFadesTheTopRowIn)
{
    const std::vector<Pixel> tex = filled(texture_pixels, 0x00C80000u);
    std::vector<Pixel> dst = filled(frame_storage_pixels, 0);
    draw_grid_cell(0, 0, 10, 10, {0, 0, -1}, {100, 0, 1000}, {100, 100, 1000}, {0, 100, 1000}, dst.data(),
                   tex.data());
    // The missing corner gets depth 32767. Row 0 is already one step down the left edge, at about
    // 29590, and runs to 1000 on the right. At x = 5 the depth is about 15295, so the weight is
    // 256 - 238 = 18 and 200 * 18 >> 8 = 14. Further left the depth is beyond 16384 and the pixels
    // are black. Row 9 has taken all ten steps, so its left end is at 1000 too.
    const int top[10] = {0, 0, 0, 0, 14, 48, 83, 118, 153, 188};
    for (int x = 1; x <= 10; ++x) {
        EXPECT_EQ(byte_of(dst[x], 16), top[x - 1]) << x;
        EXPECT_EQ(byte_of(dst[9 * 320 + x], 16), 188) << x;
    }
}

// A missing corner takes its clockwise neighbour's values as they stand when
// its own test comes: TL from TR as passed, BL from TL after TL's repair.
TEST(GridCell, MissingCornersBorrowInClockwiseOrder)
{
    std::vector<Pixel> tex(texture_pixels);
    // A noise texture makes a wrong u or v visible, which a smooth one could hide.
    for (int t = 0; t < texture_pixels; ++t) tex[t] = mix(static_cast<std::uint32_t>(t)) & 0x00FFFFFFu;
    const GridPoint tl{5, 9, 100}, tr{80, 3, 200}, br{40, 70, 300}, bl{11, 60, 400};
    // A missing point still carries u and v of its own, so a test can tell whether they were
    // borrowed.
    const GridPoint none{1234, 4321, -1};
    struct Case {
        GridPoint tl, tr, br, bl;
        GridPoint etl, etr, ebr, ebl;  // the corners as repaired by hand
    };
    // With TL and TR both missing, TL takes TR's 1234, 4321 before TR is repaired from BR. With TL
    // and BL missing, BL takes 80, 3, which TL has just got from TR. The depth is not borrowed: a
    // repaired corner gets 32767.
    const Case cases[] = {
        {none, tr, br, bl, {80, 3, 32767}, tr, br, bl},
        {tl, none, br, bl, tl, {40, 70, 32767}, br, bl},
        {tl, tr, none, bl, tl, tr, {11, 60, 32767}, bl},
        {tl, tr, br, none, tl, tr, br, {5, 9, 32767}},
        {none, none, br, bl, {1234, 4321, 32767}, {40, 70, 32767}, br, bl},
        {none, tr, br, none, {80, 3, 32767}, tr, br, {80, 3, 32767}},
        {tl, none, none, bl, tl, {1234, 4321, 32767}, {11, 60, 32767}, bl},
    };
    for (const Case& c : cases) {
        std::vector<Pixel> got = filled(frame_storage_pixels, 0);
        std::vector<Pixel> want = filled(frame_storage_pixels, 0);
        draw_grid_cell(100, 50, 110, 60, c.tl, c.tr, c.br, c.bl, got.data(), tex.data());
        // The corners given here have no depth of -1, so this call repairs nothing, and a
        // difference can come only from the repair in the first call.
        draw_grid_cell(100, 50, 110, 60, c.etl, c.etr, c.ebr, c.ebl, want.data(), tex.data());
        EXPECT_EQ(got, want) << (&c - cases);
    }
}

TEST(GridCell, UPastTheRowEndCarriesIntoTheNextTextureRow)
{
    const std::vector<Pixel> tex = coordinate_texture();
    std::vector<Pixel> dst = filled(frame_storage_pixels, 0);
    // The texel index is v * 256 + u without cutting u to 8 bits. At x = 8, u = 240 is still in
    // row 5; at x = 9, u = 270 lands in row 6, column 14.
    draw_grid_cell(0, 0, 10, 10, {0, 5, 0}, {300, 5, 0}, {300, 5, 0}, {0, 5, 0}, dst.data(), tex.data());
    for (int x = 1; x <= 10; ++x) {
        const int u = 30 * x;
        const Pixel p = dst[x];
        EXPECT_EQ(byte_of(p, 0), u & 0xFF) << x;
        EXPECT_EQ(byte_of(p, 8), 5 + (u >> 8)) << x;
    }
    // u = 300, v = 5 gives row 6, column 44.
    EXPECT_EQ(byte_of(dst[10], 0), 44);
    EXPECT_EQ(byte_of(dst[10], 8), 6);
}

TEST(GridCell, RightmostCellWrapsIntoTheNextPixelRow)
{
    const std::vector<Pixel> tex = filled(texture_pixels, 0x00FFFFFFu);
    std::vector<Pixel> dst = filled(frame_storage_pixels, 0);
    // The cell writes columns 311 to 320, and column 320 is column 0 of the row below. For row 199
    // that is pixel 64000, so a destination needs at least one spare pixel after the picture.
    draw_grid_cell(310, 190, 320, 200, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, dst.data(), tex.data());
    EXPECT_EQ(dst[190 * 320 + 310], 0u);
    EXPECT_EQ(dst[191 * 320 + 0], 0x00FFFFFFu);
    EXPECT_EQ(dst[64000], 0x00FFFFFFu);
    EXPECT_EQ(dst[64001], 0u);
}

GridPoint random_point(std::uint32_t& seed, bool may_miss)
{
    // The seed is passed by reference and moves on with each point, so the order of the calls
    // decides the corners. With may_miss set, about one point in five has depth -1; the others
    // have u and v in -3000..2999 and depth in 0..32767.
    seed = mix(seed + 0x9E3779B9u);
    if (may_miss && seed % 5 == 0)
        return {static_cast<std::int32_t>(seed >> 8) % 3000, static_cast<std::int32_t>(seed) % 77, -1};
    const std::uint32_t a = mix(seed ^ 1), b = mix(seed ^ 2), c = mix(seed ^ 3);
    return {static_cast<std::int32_t>(a % 6000) - 3000, static_cast<std::int32_t>(b % 6000) - 3000,
            static_cast<std::int32_t>(c % 32768)};
}

// draw_grid_cell against the reference over many cells, all sizes the
// limits allow near the casters' 10 x 10, with missing corners.
void expect_matches_on_random_cells()
{
    std::vector<Pixel> tex(texture_pixels);
    for (int t = 0; t < texture_pixels; ++t) tex[t] = mix(static_cast<std::uint32_t>(t) * 3u + 1u);
    std::vector<Pixel> got(frame_storage_pixels), want(frame_storage_pixels);
    // Both buffers start from the same noise and are not reset between cells. The whole storage is
    // compared after each one, so a stray write anywhere, the spare tail included, stops at the
    // cell that made it.
    for (int k = 0; k < frame_storage_pixels; ++k) got[k] = want[k] = mix(static_cast<std::uint32_t>(k));
    std::uint32_t seed = 7;
    for (int n = 0; n < 3000; ++n) {
        // Every third cell has a random width of 1 to 40 and every fourth a random height of 1 to
        // 99. Half of the cells therefore keep the 10 by 10 size, which has paths of its own.
        const int w = n % 3 == 0 ? 1 + static_cast<int>(mix(seed) % 40) : 10;
        const int h = n % 4 == 0 ? 1 + static_cast<int>(mix(seed ^ 5) % 99) : 10;
        // The limits keep x1 at 320 or less and y1 at 200 or less, as the wrapped last column
        // needs.
        const int x0 = static_cast<int>(mix(seed ^ 9) % static_cast<std::uint32_t>(320 - w + 1));
        const int y0 = static_cast<int>(mix(seed ^ 11) % static_cast<std::uint32_t>(200 - h + 1));
        const GridPoint tl = random_point(seed, true), tr = random_point(seed, true);
        const GridPoint br = random_point(seed, true), bl = random_point(seed, true);
        draw_grid_cell(x0, y0, x0 + w, y0 + h, tl, tr, br, bl, got.data(), tex.data());
        draw_grid_cell_reference(x0, y0, x0 + w, y0 + h, tl, tr, br, bl, want.data(), tex.data());
        ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(Pixel))) << n;
    }
}

TEST(GridCell, MatchesTheReferenceOnRandomCells)
{
    expect_matches_on_random_cells();
}

// Each of the 10 x 10 cell's paths (SSE2, the same in the AVX encoding, and
// AVX2), whichever this CPU would take.
using GridCellPaths = EachInstructionSet;

TEST_P(GridCellPaths, MatchTheReferenceOnRandomCells)
{
    expect_matches_on_random_cells();
}

// Without this the parameterised test above has no instruction sets to run on.
INSTANTIATE_FOR_EACH_INSTRUCTION_SET(GridCellPaths);

// Negative depths are outside what the casters produce; the weight then
// exceeds 256 and each byte keeps its own low 8 bits.
TEST(GridCell, NegativeDepthsKeepEveryByteToItself)
{
    // The three colour bytes differ, so a carry from one into its neighbour would change the
    // result.
    const std::vector<Pixel> tex = filled(texture_pixels, 0x00C864FFu);
    std::vector<Pixel> got = filled(frame_storage_pixels, 0x77000000u);
    std::vector<Pixel> want = got;
    draw_grid_cell(0, 0, 10, 10, {0, 0, -20000}, {0, 0, -500}, {0, 0, -9000}, {0, 0, -30000}, got.data(),
                   tex.data());
    draw_grid_cell_reference(0, 0, 10, 10, {0, 0, -20000}, {0, 0, -500}, {0, 0, -9000}, {0, 0, -30000},
                             want.data(), tex.data());
    EXPECT_EQ(got, want);
    EXPECT_EQ(got[1] >> 24, 0x77u);
}

}  // namespace
