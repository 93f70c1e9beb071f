/*
 * Checks the operations that fill, blend, fade, smear and copy 32-bit pixels in a 320 by 200
 * picture. Small cases worked out by hand pin the rounding, the rectangle edges and the fate of
 * the 4th byte. For the blends, fades, smears and rectangle copies a second test compares the
 * result on noise with a plain reference function. The image buffers hold the picture followed by
 * spare pixels, so comparing whole images also catches a write past the picture's end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fx/frame_ops.h"
#include "fx/frame_ops_reference.h"
#include "tests/common/noise.h"

namespace {

using Image = std::vector<Pixel>;

// A full storage of random pixels (4th bytes too), spare tail zero.
Image noise_image(std::uint32_t seed)
{
    Image im(frame_storage_pixels, 0);
    // The seed takes the upper 16 bits of the input and the pixel index stays below 65536, so
    // images with different small seeds never hash the same input.
    for (int i = 0; i < picture_pixels; ++i)
        im[static_cast<std::size_t>(i)] = mix(seed * 65536u + static_cast<std::uint32_t>(i));
    return im;
}

Image filled(Pixel p)
{
    Image im(frame_storage_pixels, 0);
    std::fill(im.begin(), im.begin() + picture_pixels, p);
    return im;
}

// Roughly half the pixels 0, some with only a 4th byte.
Image sparse_image(std::uint32_t seed)
{
    Image im = noise_image(seed);
    for (auto& p : im) {
        // The choice hangs on a second hash of the pixel. An even hash clears it; an odd multiple
        // of 7 leaves just the 4th byte, a pixel that looks black yet is not 0 and so still counts
        // as opaque.
        const std::uint32_t h = mix(p);
        if (h % 2 == 0)
            p = 0;
        else if (h % 7 == 0)
            p &= 0xFF000000u;
    }
    std::fill(im.begin() + picture_pixels, im.end(), 0);
    return im;
}

TEST(ClearBuffer, FillsExactlyCountBytesWithTheLowByte)
{
    std::vector<std::uint8_t> b(64, 0xAA);
    // Start 3 and length 50 are no multiples of a word, so both ends need byte accuracy: bytes 3
    // to 52 change, 2 and 53 do not.
    clear_buffer(b.data() + 3, 0x1234, 50);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(b[static_cast<std::size_t>(i)], i >= 3 && i < 53 ? 0x34 : 0xAA) << i;
    // A count of 0 must write nothing, not even the first byte.
    clear_buffer(b.data(), 0, 0);
    EXPECT_EQ(b[0], 0xAA);
}

TEST(CrossFade, WeighsEachByteSeparately)
{
    // The weight belongs to the second image and 255 minus the weight to the first, each product
    // cut to whole numbers by itself: 100 * 64 >> 8 = 25 and 200 * 191 >> 8 = 149.
    Image a = filled(0x00C8C8C8u), b = filled(0x00646464u), dst = filled(0x7F000000u);
    cross_fade(dst.data(), a.data(), b.data(), 64);
    EXPECT_EQ(dst[0], 0x7FAEAEAEu);  // 25 + 149 = 174, 4th byte kept
    EXPECT_EQ(dst[63999], 0x7FAEAEAEu);
    EXPECT_EQ(dst[64000], 0u);

    // The two weights add up to 255, not 256, so even at the ends an image loses a little: 255 *
    // 255 >> 8 = 254, and a byte of 1 becomes 0. Weight 256 gives the same result as weight 0.
    Image ends = filled(0x00FF01FFu), zero = filled(0);
    for (const int w : {0, 256}) {
        cross_fade(dst.data(), ends.data(), zero.data(), w);
        EXPECT_EQ(dst[5], 0x7FFE00FEu) << w;
    }
    cross_fade(dst.data(), zero.data(), ends.data(), 255);
    EXPECT_EQ(dst[5], 0x7FFE00FEu);
}

TEST(CrossFade, EqualsTheDirectComputationAlsoInPlace)
{
    // The list goes beyond 0..255 on both sides, so the fast form must treat odd weights just as
    // the reference does.
    for (const int w : {0, 1, 64, 127, 128, 200, 255, 256, -1, 1000}) {
        const Image a = noise_image(1), b = noise_image(2);
        Image fast = noise_image(3), slow = fast;
        cross_fade(fast.data(), a.data(), b.data(), w);
        cross_fade_reference(slow.data(), a.data(), b.data(), w);
        ASSERT_EQ(fast, slow) << w;
        // Here the destination is also the first source, so a pixel must be read before it is
        // overwritten.
        Image in_place = a, in_place_slow = a;
        cross_fade(in_place.data(), in_place.data(), b.data(), w);
        cross_fade_reference(in_place_slow.data(), in_place_slow.data(), b.data(), w);
        ASSERT_EQ(in_place, in_place_slow) << w;
    }
}

TEST(FadeRect, ScalesTheRectangleOnly)
{
    // With factor 255 the bytes FF, 01, 02 become FE, 00, 01, since 2 * 255 >> 8 = 1. The right
    // and lower bounds are exclusive: column 12 and row 22 keep their old pixels. The 4th byte
    // stays the destination's 0x22, not the source's 0x11.
    Image src = filled(0x11FF0102u), dst = filled(0x22334455u);
    fade_rect(dst.data(), src.data(), 255, 10, 20, 12, 22);
    EXPECT_EQ(dst[20 * 320 + 10], 0x22FE0001u);
    EXPECT_EQ(dst[21 * 320 + 11], 0x22FE0001u);
    EXPECT_EQ(dst[21 * 320 + 12], 0x22334455u);
    EXPECT_EQ(dst[22 * 320 + 11], 0x22334455u);
    EXPECT_EQ(dst[19 * 320 + 11], 0x22334455u);
    fade_rect(dst.data(), src.data(), 0, 0, 0, 320, 200);
    EXPECT_EQ(dst[0], 0x22000000u);
    EXPECT_EQ(dst[63999], 0x22000000u);
}

TEST(FadeRect, EmptyRectanglesChangeNothing)
{
    const Image src = noise_image(4), before = noise_image(5);
    Image dst = before;
    // In turn: no width, a bottom above the top, and a right edge left of the left one.
    fade_rect(dst.data(), src.data(), 100, 30, 10, 30, 50);
    fade_rect(dst.data(), src.data(), 100, 30, 50, 60, 49);
    fade_rect(dst.data(), src.data(), 100, 60, 10, 30, 50);
    EXPECT_EQ(dst, before);
}

TEST(FadeRect, EqualsTheDirectComputation)
{
    // The widths 320, 315, 5 and 1 reach whole rows, uneven ends and spans too short for a wide
    // step. Factor 511 lies above the range of a plain fade, where a product can outgrow its byte.
    const struct {
        int factor, x0, y0, x1, y1;
    } cases[] = {{511, 0, 0, 320, 200}, {128, 3, 5, 318, 199}, {77, 0, 70, 320, 130},
                 {200, 17, 1, 22, 3},   {1, 319, 0, 320, 200}, {255, 5, 5, 6, 6}};
    for (const auto& c : cases) {
        const Image src = noise_image(6);
        Image fast = noise_image(7), slow = fast;
        fade_rect(fast.data(), src.data(), c.factor, c.x0, c.y0, c.x1, c.y1);
        fade_rect_reference(slow.data(), src.data(), c.factor, c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(fast, slow) << c.factor << " " << c.x0 << "," << c.y0;
        Image in_place = src, in_place_slow = src;
        fade_rect(in_place.data(), in_place.data(), c.factor, c.x0, c.y0, c.x1, c.y1);
        fade_rect_reference(in_place_slow.data(), in_place_slow.data(), c.factor, c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(in_place, in_place_slow);
    }
}

std::vector<int> smeared_blues(Pixel fill, int w, int count)
{
    // On a uniform picture the source pixels add four times their blue to w times the previous
    // result, and the sum is shifted right by 5. For blue 100 and w 28: 400 >> 5 = 12, then (28 *
    // 12 + 400) >> 5 = 23, then (28 * 23 + 400) >> 5 = 32.
    Image im = filled(fill);
    smear_rows(im.data(), picture_pixels, w);
    std::vector<int> out;
    for (int k = 0; k < count; ++k) out.push_back(static_cast<int>(im[static_cast<std::size_t>(k)] & 0xFF));
    return out;
}

TEST(SmearRows, RunsTheCappedGreyRecurrence)
{
    EXPECT_EQ(smeared_blues(0x00000064u, 28, 8), (std::vector<int>{12, 23, 32, 40, 47, 53, 58, 63}));
    // The eighth value would be (28 * 138 + 1020) >> 5 = 152, so the cap of 150 takes hold there.
    EXPECT_EQ(smeared_blues(0x000000FFu, 28, 8), (std::vector<int>{31, 59, 83, 104, 122, 138, 150, 150}));
    EXPECT_EQ(smeared_blues(0x000000FFu, 29, 7), (std::vector<int>{31, 59, 85, 108, 129, 148, 150}));

    Image im = filled(0xABFFFF00u);  // blue 0: green and red are not read
    smear_rows(im.data(), picture_pixels, 200);
    EXPECT_EQ(im[0], 0xAB000000u);
    EXPECT_EQ(im[63999], 0xAB000000u);

    Image grey = filled(0x000000FFu);
    smear_rows(grey.data(), picture_pixels, 28);
    EXPECT_EQ(grey[100], 0x00969696u);  // grey, capped at 150
    EXPECT_EQ(grey[63998], 0x00969696u);
    // The last pixel's right neighbour is the first spare pixel, 0:
    // (28 * 150 + 255) >> 5 = 139.
    EXPECT_EQ(grey[63999], 0x008B8B8Bu);
    // The spare pixel is read as a neighbour but must not be written.
    EXPECT_EQ(grey[64000], 0u);
}

TEST(SmearRows, EqualsTheDirectComputation)
{
    // From weight 32 on the previous result no longer decays and just the cap holds it; -5 makes
    // the feedback negative. The counts take in a single pixel and one pixel more than a row.
    for (const int w : {0, 1, 28, 29, 31, 32, 100, 255, 256, 300, -5})
        for (const int count : {1, 2, 321, picture_pixels}) {
            Image fast = noise_image(static_cast<std::uint32_t>(w + 1000)), slow = fast;
            smear_rows(fast.data(), count, w);
            smear_rows_reference(slow.data(), count, w);
            ASSERT_EQ(fast, slow) << w << " " << count;
        }
}

TEST(CopyOpaqueRect, CopiesNonZeroPixelsInclusive)
{
    // Both bounds are inclusive, so 0..319 by 0..69 covers 70 full rows. Of those pixels, number 5
    // is 0 and stays as it was, and number 6 is copied although its colour is black, because the
    // test is on the whole 32 bits. That leaves two fewer copies of 0x00123456.
    Image src = filled(0x00123456u), dst = filled(0x00ABCDEFu);
    src[5] = 0;
    src[6] = 0x01000000u;
    copy_opaque_rect(dst.data(), src.data(), 0, 0, 319, 69);
    int copied = 0;
    for (int i = 0; i < picture_pixels; ++i) copied += dst[static_cast<std::size_t>(i)] == 0x00123456u;
    EXPECT_EQ(copied, 320 * 70 - 2);
    EXPECT_EQ(dst[5], 0x00ABCDEFu);
    EXPECT_EQ(dst[6], 0x01000000u);
    EXPECT_EQ(dst[70 * 320], 0x00ABCDEFu);

    const Image before = dst;
    // With inclusive bounds a last column or row one below the first means an empty rectangle.
    copy_opaque_rect(dst.data(), src.data(), 10, 0, 9, 100);
    copy_opaque_rect(dst.data(), src.data(), 0, 10, 100, 9);
    EXPECT_EQ(dst, before);
}

TEST(CopyOpaqueRect, EqualsTheDirectComputation)
{
    const struct {
        int x0, y0, x1, y1;
    } cases[] = {{0, 0, 319, 199}, {20, 136, 65, 179}, {1, 2, 3, 4}, {319, 0, 319, 199}, {7, 9, 7, 9}};
    for (const auto& c : cases) {
        const Image src = sparse_image(8);
        Image fast = noise_image(9), slow = fast;
        copy_opaque_rect(fast.data(), src.data(), c.x0, c.y0, c.x1, c.y1);
        copy_opaque_rect_reference(slow.data(), src.data(), c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(fast, slow) << c.x0 << "," << c.y0 << "," << c.x1 << "," << c.y1;
    }
}

TEST(CopyFrame, CopiesThePictureOnly)
{
    const Image src = noise_image(10);
    Image dst = filled(0);
    // The tail gets a marker value, since a stray copy of the source's zero tail would not show on
    // zeros.
    std::fill(dst.begin() + picture_pixels, dst.end(), 0x5A5A5A5Au);
    copy_frame(dst.data(), src.data());
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + picture_pixels, dst.begin()));
    for (int i = picture_pixels; i < frame_storage_pixels; ++i)
        ASSERT_EQ(dst[static_cast<std::size_t>(i)], 0x5A5A5A5Au) << i;
}

TEST(CopyMaskedScrolled, ReadsTheSourceAsARing)
{
    Image src(frame_storage_pixels, 0);
    // Pixel i holds i + 1, so a value read back names the position it came from and differs from
    // 0.
    for (int i = 0; i < picture_pixels; ++i) src[static_cast<std::size_t>(i)] = static_cast<Pixel>(i + 1);
    const Image mask = filled(1);
    Image dst = filled(0);
    // An offset of 64000 is one full turn and must act like 0.
    copy_masked_scrolled(dst.data(), mask.data(), src.data(), 0, 0, 319, 199, 64000);
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + picture_pixels, dst.begin()));
    copy_masked_scrolled(dst.data(), mask.data(), src.data(), 0, 0, 319, 199, 1);
    EXPECT_EQ(dst[63999], 1u);
    EXPECT_EQ(dst[319], 321u);  // a row's last pixel shows the next row's first
    copy_masked_scrolled(dst.data(), mask.data(), src.data(), 0, 0, 319, 199, 320);
    EXPECT_EQ(dst[199 * 320 + 5], 6u);  // the bottom row shows the top one

    Image holes = mask;
    holes[100] = 0;
    dst = filled(7);
    copy_masked_scrolled(dst.data(), holes.data(), src.data(), 0, 0, 319, 0, 10);
    EXPECT_EQ(dst[100], 7u);
    // Pixel 101 reads position 101 + 10 = 111, which holds 112. The mask is looked up at the
    // destination's position, unscrolled, so the hole stays at 100.
    EXPECT_EQ(dst[101], 112u);
    EXPECT_EQ(dst[320], 7u);
}

TEST(CopyMaskedScrolled, EqualsTheDirectComputation)
{
    // Offset 63999 wraps after the first pixel, and the last case wraps on its final pixel alone.
    // 123457 is more than one turn and 1 << 30 many thousands, so taking off 64000 once would not
    // be enough.
    const struct {
        int x0, y0, x1, y1, offset;
    } cases[] = {{0, 0, 319, 199, 0},       {0, 0, 319, 199, 63999},   {0, 31, 319, 61, 123457},
                 {5, 190, 300, 199, 10007}, {0, 0, 319, 199, 1 << 30}, {3, 3, 3, 3, 63996},
                 {0, 199, 319, 199, 1}};
    for (const auto& c : cases) {
        const Image mask = sparse_image(11), src = noise_image(12);
        Image fast = noise_image(13), slow = fast;
        copy_masked_scrolled(fast.data(), mask.data(), src.data(), c.x0, c.y0, c.x1, c.y1, c.offset);
        copy_masked_scrolled_reference(slow.data(), mask.data(), src.data(), c.x0, c.y0, c.x1, c.y1,
                                       c.offset);
        ASSERT_EQ(fast, slow) << c.offset;
    }
}

}  // namespace
