// In-place forward blurs. Each byte becomes the average of its left, right,
// upper and lower neighbours of the same channel; the left and upper ones are
// already new when they are read, so the pass smooths rightwards and down.
// blur_reference.cpp writes that out one byte per step.
//
// The left tap chains every pixel to the one before it. The chain is taken
// four pixels at a time: with r_k the sum of the other three taps,
//   new_k = (new_{k-1} + r_k) >> 2
// and nested floors of divisions by 4 combine exactly, so
//   new_k = (P + r_0 + 4 r_1 + ... + 4^k r_k) >> 2(k+1)
// from P, the new value of the pixel before the group. The weighted sums do
// not depend on P and are formed off the chain; they stay below 65,281, so
// 16-bit lanes (SSE2, part of every x86-64) hold them.
#include "fx/blur.h"

#include <emmintrin.h>

#include "fx/pixel_simd.h"

namespace {

// Bytes 0-7 and 8-15 of a group in 16-bit lanes.
struct WideGroup {
    __m128i low;
    __m128i high;
};

WideGroup widen(__m128i bytes)
{
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero)};
}

// The right, upper and lower taps of the 16 bytes at q, summed: all but the
// left tap, which only the chain knows.
WideGroup three_taps(const std::uint8_t* q, int stride)
{
    const WideGroup right = widen(load16(q + 4));
    const WideGroup above = widen(load16(q - stride));
    const WideGroup below = widen(load16(q + stride));
    return {_mm_add_epi16(_mm_add_epi16(right.low, above.low), below.low),
            _mm_add_epi16(_mm_add_epi16(right.high, above.high), below.high)};
}

// stride is at least 16 bytes, so the row above a group is complete before
// the group is written.
void blur_with_left_tap(std::uint8_t* image, int n, int stride)
{
    const int m = n - 2 * stride;
    if (m <= 0) return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights_low = _mm_set_epi16(4, 4, 4, 4, 1, 1, 1, 1);
    const __m128i weights_high = _mm_set_epi16(64, 64, 64, 64, 16, 16, 16, 16);
    // x >> s as the high half of x * 2^(16 - s), one shift per pixel.
    const __m128i shifts_low = _mm_set_epi16(4096, 4096, 4096, 4096, 16384, 16384, 16384, 16384);
    const __m128i shifts_high = _mm_set_epi16(256, 256, 256, 256, 1024, 1024, 1024, 1024);

    // The pixel before the first written one lies in the first row, which
    // is never written; its four bytes in both halves.
    const int first_previous =
        image[stride - 4] | image[stride - 3] << 8 | image[stride - 2] << 16 | image[stride - 1] << 24;
    __m128i previous = _mm_unpacklo_epi8(_mm_set1_epi32(first_previous), zero);

    int i = 0;
    for (; i + 16 <= m; i += 16) {
        std::uint8_t* q = image + stride + i;
        const WideGroup r = three_taps(q, stride);
        const __m128i r01 = r.low, r23 = r.high;
        // [r0 | r0 + 4 r1] and [.. + 16 r2 | .. + 16 r2 + 64 r3]
        const __m128i a01 = _mm_add_epi16(_mm_mullo_epi16(r01, weights_low), _mm_slli_si128(r01, 8));
        const __m128i u23 = _mm_mullo_epi16(r23, weights_high);
        const __m128i a23 = _mm_add_epi16(_mm_add_epi16(u23, _mm_slli_si128(u23, 8)),
                                          _mm_shuffle_epi32(a01, _MM_SHUFFLE(3, 2, 3, 2)));
        const __m128i t01 = _mm_add_epi16(a01, previous);
        const __m128i t23 = _mm_add_epi16(a23, previous);
        // The chain itself: only an add, a shift and a broadcast per group.
        previous = _mm_shuffle_epi32(_mm_srli_epi16(t23, 8), _MM_SHUFFLE(3, 2, 3, 2));
        const __m128i new01 = _mm_mulhi_epu16(t01, shifts_low);
        const __m128i new23 = _mm_mulhi_epu16(t23, shifts_high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(new01, new23));
    }
    for (; i < m; ++i) {
        const int q = i + stride;
        image[q] =
            static_cast<std::uint8_t>((image[q - 4] + image[q + 4] + image[i] + image[q + stride]) >> 2);
    }
}

// Without the left tap a byte depends only on the row above, so a whole
// group of 16 bytes is read before it is written.
void blur_without_left_tap(std::uint8_t* image, int n, int stride)
{
    const int m = n - 2 * stride;
    int i = 0;
    for (; i + 16 <= m; i += 16) {
        std::uint8_t* q = image + stride + i;
        // The upper tap stands in for the left one as well.
        const WideGroup r = three_taps(q, stride);
        const WideGroup above = widen(load16(q - stride));
        const __m128i lo = _mm_add_epi16(r.low, above.low);
        const __m128i hi = _mm_add_epi16(r.high, above.high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2)));
    }
    for (; i < m; ++i) {
        const int q = i + stride;
        image[q] = static_cast<std::uint8_t>((2 * image[i] + image[q + 4] + image[q + stride]) >> 2);
    }
}

}  // namespace

void blur_320(std::uint8_t* image, int n)
{
    blur_with_left_tap(image, n, 1280);
}
void blur_20(std::uint8_t* image, int n)
{
    blur_with_left_tap(image, n, 80);
}
void blur_256(std::uint8_t* image, int n)
{
    blur_with_left_tap(image, n, 1024);
}
void blur_46(std::uint8_t* image, int n)
{
    blur_without_left_tap(image, n, 184);
}
