// The closing scenes' parallel smear gives exactly the bytes of the serial
// reference passes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scenes/closing_smear.h"
#include "scenes/closing_smear_reference.h"
#include "tests/common/each_instruction_set.h"
#include "tests/scenes/support/scene_world.h"

namespace {

// Both buffers are smeared in place, one by the code under test and one by the reference. The
// alignment of 64 bytes is the width of an AVX-512 register.
alignas(64) FrameBuffer image;
alignas(64) FrameBuffer expected;

// The tests reach these by casting 0 to 4, so a new kind also needs their loop limits raised.
enum class Content { random, saturated, dark, stripes, smooth };

void fill(Content content, std::uint32_t seed)
{
    for (int i = 0; i < frame_storage_pixels; ++i) {
        // The value depends only on the seed and the position, so a failing frame can be made
        // again.
        const std::uint32_t h = mix_bits(seed * 131071u + static_cast<std::uint32_t>(i));
        switch (content) {
            case Content::random:
                image[i] = h;
                break;
            case Content::saturated:
                image[i] = 0xFFFFFFFFu;
                break;
            case Content::dark:
                // About one pixel in 50 is lit, with no byte above 15; the others are zero.
                image[i] = h % 50 == 0 ? h & 0x0F0F0F0Fu : 0;
                break;
            case Content::stripes:
                image[i] = (i / 7) % 2 ? 0x00FFFFFFu : (h & 0xFF000000u);
                break;
            case Content::smooth:
                image[i] = static_cast<std::uint32_t>((i % 320) * 0x00010101 / 2 + (i / 320));
                break;
        }
    }
    // Spare pixels after the picture are zero except in the random frames, where they hold noise,
    // so reading or changing them shows in the comparison.
    if (content != Content::random)
        for (int i = picture_pixels; i < frame_storage_pixels; ++i) image[i] = 0;
}

void expect_same(const char* what, int w, int content)
{
    // The spare pixels are compared as well. ASSERT leaves only this helper at the first
    // difference, so the caller goes on with its next case.
    for (int i = 0; i < frame_storage_pixels; ++i)
        ASSERT_EQ(image[i], expected[i]) << what << " w " << w << " content " << content << " at " << i;
}

// Every test on each path: 16 lanes in SSE2, 64 with AVX-512.
using ClosingSmearPaths = EachInstructionSet;

TEST_P(ClosingSmearPaths, SmearMatchesTheReference)
{
    for (int content = 0; content < 5; ++content)
        for (int w : {0, 1, 28, 29, 30, 31, 32, 33, 64, 255, 256 + 29}) {
            fill(static_cast<Content>(content), static_cast<std::uint32_t>(w + 7 * content));
            // The copy must come before either smear, because both overwrite their input.
            std::memcpy(expected, image, sizeof image);
            smear_frame_reference(expected, w);
            smear_frame(image, w);
            expect_same("smear", w, content);
        }
}

TEST_P(ClosingSmearPaths, SmearReadsTheFirstSparePixel)
{
    fill(Content::dark, 3);
    // Set after fill, which clears the spare pixels. Blue 255 just past the end has to reach the
    // last picture pixel, as the final check demands.
    image[picture_pixels] = 0x000000FFu;
    std::memcpy(expected, image, sizeof image);
    smear_frame_reference(expected, 29);
    smear_frame(image, 29);
    expect_same("smear", 29, -1);
    EXPECT_NE(image[picture_pixels - 1] & 0xFFu, 0u);
}

TEST_P(ClosingSmearPaths, PlasmaSmearFadeMatchesTheReference)
{
    // Static, because arrays of this size would weigh on the stack; each case refills them.
    alignas(16) static std::uint8_t plasma[picture_pixels];
    alignas(64) static FrameBuffer mask;
    for (int content = 0; content < 5; ++content)
        for (int w : {28, 29, 30, 255}) {
            // Spreads the fade over 0 to 256: width 28 with content 0 gives 1036 % 257 = 8.
            const int fade = (w * 37 + content * 101) % 257;  // 256: none
            fill(static_cast<Content>(content), static_cast<std::uint32_t>(w + 3 * content));
            for (int i = 0; i < picture_pixels; ++i) {
                const std::uint32_t h = mix_bits(static_cast<std::uint32_t>(i * 3 + content));
                plasma[i] = static_cast<std::uint8_t>(h);
                // The third kind tells a test of the mask's blue byte apart from a test of the
                // whole pixel.
                mask[i] = h % 3 == 0 ? 0x00FFFFFFu : (h % 3 == 1 ? 0 : 0xAB00FF00u);  // blue 0, not black
            }
            std::memcpy(expected, image, sizeof image);
            smear_plasma_frame_reference(expected, mask, plasma, w, fade);
            smear_plasma_frame(image, mask, plasma, w, fade);
            expect_same("plasma smear", w, content);
        }
}

TEST_P(ClosingSmearPaths, RepeatedSmearsStayTogether)
{
    // The closing scenes smear the same frame again and again.
    fill(Content::random, 9);
    std::memcpy(expected, image, sizeof image);
    // Each round smears the last one's result with width 28, 29 or 30, so a small difference is
    // carried on and can grow. One comparison at the end is enough.
    for (int k = 0; k < 20; ++k) {
        smear_frame_reference(expected, 28 + k % 3);
        smear_frame(image, 28 + k % 3);
    }
    expect_same("smear", 28, -1);
}

INSTANTIATE_FOR_EACH_INSTRUCTION_SET(ClosingSmearPaths);

}  // namespace
