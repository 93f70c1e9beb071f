#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fx/blur.h"
#include "fx/blur_reference.h"
#include "tests/common/each_instruction_set.h"
#include "tests/common/noise.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using BlurFunction = void (*)(std::uint8_t*, int);

struct Filter {
    const char* name;
    BlurFunction blur;
    int width;  // pixels
    bool without_left;
};

const Filter filters[] = {
    {"blur_320", blur_320, 320, false},
    {"blur_20", blur_20, 20, false},
    {"blur_256", blur_256, 256, false},
    {"blur_46", blur_46, 46, true},
};

Bytes noise(int n, std::uint32_t seed)
{
    Bytes b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mix(seed + static_cast<std::uint32_t>(i)));
    return b;
}

// A 5-row image, all 0 but the blue byte of the pixel at column 10, row 2.
Bytes single_dot(int width)
{
    Bytes b(static_cast<std::size_t>(width * 5 * 4), 0);
    b[static_cast<std::size_t>((2 * width + 10) * 4)] = 200;
    return b;
}

int blue(const Bytes& b, int width, int x, int y)
{
    return b[static_cast<std::size_t>((y * width + x) * 4)];
}

TEST(Blur, UniformImageIsUnchanged)
{
    for (const Filter& f : filters) {
        Bytes b(static_cast<std::size_t>(f.width * 4 * 9), 77);
        f.blur(b.data(), static_cast<int>(b.size()));
        EXPECT_EQ(b, Bytes(b.size(), 77)) << f.name;
    }
}

TEST(Blur, FirstAndLastRowsKeepTheirBytes)
{
    for (const Filter& f : filters) {
        const int stride = f.width * 4, n = stride * 7;
        const Bytes before = noise(n, 5);
        Bytes b = before;
        f.blur(b.data(), n);
        for (int q = 0; q < stride; ++q) {
            ASSERT_EQ(b[q], before[q]) << f.name << " first row byte " << q;
            ASSERT_EQ(b[n - stride + q], before[n - stride + q]) << f.name << " last row byte " << q;
        }
        EXPECT_NE(b, before) << f.name;
    }
}

TEST(Blur, DotSpreadsRightAndDown)
{
    Bytes b = single_dot(20);
    blur_20(b.data(), static_cast<int>(b.size()));
    const struct {
        int x, y, value;
    } expected[] = {{10, 1, 50}, {11, 1, 12}, {12, 1, 3}, {9, 2, 50}, {10, 2, 25}, {11, 2, 9},
                    {12, 2, 3},  {9, 3, 12},  {10, 3, 9}, {11, 3, 4}, {12, 3, 1}};
    Bytes want(b.size(), 0);
    for (const auto& e : expected)
        want[static_cast<std::size_t>((e.y * 20 + e.x) * 4)] = static_cast<std::uint8_t>(e.value);
    EXPECT_EQ(b, want);
}

TEST(Blur, Blur46HasNoLeftTap)
{
    Bytes b = single_dot(46);
    blur_46(b.data(), static_cast<int>(b.size()));
    Bytes want(b.size(), 0);
    want[(1 * 46 + 10) * 4] = 50;
    want[(2 * 46 + 9) * 4] = 50;
    want[(2 * 46 + 10) * 4] = 25;
    want[(3 * 46 + 9) * 4] = 25;
    want[(3 * 46 + 10) * 4] = 12;
    EXPECT_EQ(b, want);
    EXPECT_EQ(blue(b, 46, 11, 2), 0);
}

TEST(Blur, FourthByteIsFilteredLikeAColourByte)
{
    Bytes b(static_cast<std::size_t>(20 * 4 * 5), 0);
    blur_20(b.data(), static_cast<int>(b.size()));
    EXPECT_EQ(b, Bytes(b.size(), 0));
    b[(2 * 20 + 10) * 4 + 3] = 200;
    blur_20(b.data(), static_cast<int>(b.size()));
    EXPECT_EQ(b[(2 * 20 + 10) * 4 + 3], 25);
    EXPECT_EQ(b[(1 * 20 + 10) * 4 + 3], 50);
    EXPECT_EQ(b[(1 * 20 + 10) * 4], 0);
}

// The fast filters against the byte-by-byte definition, on noise and on
// extremes, at the real sizes and at lengths that end inside a row or pixel,
// on each path (with AVX-512 the whole-row images are blurred in bands).
using BlurPaths = EachInstructionSet;

TEST_P(BlurPaths, EqualsTheDirectComputation)
{
    for (const Filter& f : filters) {
        const int stride = f.width * 4;
        const int image_rows = f.width == 46 ? 44 : f.width == 20 ? 330 : 200;
        const int lengths[] = {stride * image_rows, stride * 2 + 1,   stride * 2 + 17,
                               stride * 3 + 6,      stride * 11 + 13, f.width == 256 ? 262144 : stride * 5};
        for (const int n : lengths)
            for (std::uint32_t seed = 0; seed < 3; ++seed) {
                Bytes fast = noise(n, seed * 1000u + static_cast<std::uint32_t>(n));
                if (seed == 1)
                    for (auto& v : fast) v = v & 1 ? 255 : 0;
                if (seed == 2)
                    for (auto& v : fast) v = 255;
                Bytes slow = fast;
                f.blur(fast.data(), n);
                blur_reference(slow.data(), n, stride, f.without_left);
                ASSERT_EQ(fast, slow) << f.name << " n " << n << " seed " << seed;
            }
    }
}

// The banded blur at the fewest rows it takes (eight a band, on noise the
// second pass seldom agrees that early and computes whole bands again), with
// rows left over after the last band, and just below that size; an edge that
// lies on the first row of a band.
TEST_P(BlurPaths, BandsEqualTheDirectComputationAtTheirEdges)
{
    const int stride = 1280;
    for (const int rows : {33, 34, 35, 36, 37, 38, 61})
        for (std::uint32_t seed = 0; seed < 4; ++seed) {
            const int n = rows * stride;
            Bytes fast = noise(n, seed * 77u + static_cast<std::uint32_t>(rows));
            if (seed == 3) {
                const int band_rows = (rows - 2) / 4;
                for (int q = 0; q < n; ++q) fast[q] = q / stride == 1 + 2 * band_rows ? 255 : 0;
            }
            Bytes slow = fast;
            blur_320(fast.data(), n);
            blur_reference(slow.data(), n, stride, false);
            ASSERT_EQ(fast, slow) << "rows " << rows << " seed " << seed;
        }
}

INSTANTIATE_FOR_EACH_INSTRUCTION_SET(BlurPaths);

}  // namespace
