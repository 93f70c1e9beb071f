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
//
// With AVX-512 the rows are cut into four bands, run side by side in the
// four 128-bit lanes of a register, each band from the old bytes of the row
// above it as if they were new. A row depends on nothing but the new row
// above it (its last pixel carries the left tap into the row) and old bytes,
// and the taps average away a difference in the row above within a few rows.
// So once the band before is exact, the band's rows are computed again in
// order from the true row above until one comes out as the guessed pass had
// it; from there on the guessed rows are the true ones. If none agrees, the
// whole band is computed again: slower, still exact. The old bytes come from
// a copy of the image, as the guessed pass overwrites rows that the next
// band's first row and the second pass still read.
#include "fx/blur.h"

#include <emmintrin.h>

#include <cstring>

#include "fx/instruction_sets.h"
#include "fx/pixel_simd.h"
#include "fx/pixel_simd512.h"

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

// The right, upper and lower taps of 16 bytes, summed: all but the left
// tap, which only the chain knows.
WideGroup three_taps(const std::uint8_t* right_tap, const std::uint8_t* upper_tap,
                     const std::uint8_t* lower_tap)
{
    const WideGroup right = widen(load16(right_tap));
    const WideGroup above = widen(load16(upper_tap));
    const WideGroup below = widen(load16(lower_tap));
    return {_mm_add_epi16(_mm_add_epi16(right.low, above.low), below.low),
            _mm_add_epi16(_mm_add_epi16(right.high, above.high), below.high)};
}

// count bytes of out, in order, from the same bytes of above (the new row
// above), old (their old values: the right tap at old + 4, the lower one at
// old + stride) and the new pixel before out at previous. In place, above is
// out - stride and old and previous are out and out - 4; stride is at least
// 16 bytes, so the row above a group is complete before the group is written.
void blur_span(std::uint8_t* out, const std::uint8_t* above, const std::uint8_t* old,
               const std::uint8_t* previous, int count, int stride)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights_low = _mm_set_epi16(4, 4, 4, 4, 1, 1, 1, 1);
    const __m128i weights_high = _mm_set_epi16(64, 64, 64, 64, 16, 16, 16, 16);
    // x >> s as the high half of x * 2^(16 - s), one shift per pixel.
    const __m128i shifts_low = _mm_set_epi16(4096, 4096, 4096, 4096, 16384, 16384, 16384, 16384);
    const __m128i shifts_high = _mm_set_epi16(256, 256, 256, 256, 1024, 1024, 1024, 1024);

    // The four bytes of the pixel before, in both halves.
    const int first_previous = previous[0] | previous[1] << 8 | previous[2] << 16 | previous[3] << 24;
    __m128i chain = _mm_unpacklo_epi8(_mm_set1_epi32(first_previous), zero);

    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const WideGroup r = three_taps(old + i + 4, above + i, old + i + stride);
        const __m128i r01 = r.low, r23 = r.high;
        // [r0 | r0 + 4 r1] and [.. + 16 r2 | .. + 16 r2 + 64 r3]
        const __m128i a01 = _mm_add_epi16(_mm_mullo_epi16(r01, weights_low), _mm_slli_si128(r01, 8));
        const __m128i u23 = _mm_mullo_epi16(r23, weights_high);
        const __m128i a23 = _mm_add_epi16(_mm_add_epi16(u23, _mm_slli_si128(u23, 8)),
                                          _mm_shuffle_epi32(a01, _MM_SHUFFLE(3, 2, 3, 2)));
        const __m128i t01 = _mm_add_epi16(a01, chain);
        const __m128i t23 = _mm_add_epi16(a23, chain);
        // The chain itself: only an add, a shift and a broadcast per group.
        chain = _mm_shuffle_epi32(_mm_srli_epi16(t23, 8), _MM_SHUFFLE(3, 2, 3, 2));
        const __m128i new01 = _mm_mulhi_epu16(t01, shifts_low);
        const __m128i new23 = _mm_mulhi_epu16(t23, shifts_high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(new01, new23));
    }
    for (; i < count; ++i) {
        const int left = i >= 4 ? out[i - 4] : previous[i];
        out[i] = static_cast<std::uint8_t>((left + old[i + 4] + above[i] + old[i + stride]) >> 2);
    }
}

constexpr int band_count = 4;
constexpr int fewest_band_rows = 8;

// The old bytes of a banded blur, and one row computed again.
alignas(64) std::uint8_t old_bytes[frame_storage_bytes];
alignas(64) std::uint8_t row_again[frame_storage_bytes / 64];

BRONDAVO_AVX512_QUIET_BEGIN

// Sixteen bytes of each band, one band a 128-bit lane: the band's bytes at
// p, p + band_stride, ...
BRONDAVO_AVX512_INLINE __m512i four_bands(const std::uint8_t* p, int band_stride)
{
    const __m512i low = _mm512_inserti32x4(_mm512_castsi128_si512(load16(p)), load16(p + band_stride), 1);
    return _mm512_inserti32x4(_mm512_inserti32x4(low, load16(p + 2 * band_stride), 2),
                              load16(p + 3 * band_stride), 3);
}

BRONDAVO_AVX512_INLINE void store_four_bands(std::uint8_t* p, int band_stride, __m512i v)
{
    store16(p, _mm512_castsi512_si128(v));
    store16(p + band_stride, _mm512_extracti32x4_epi32(v, 1));
    store16(p + 2 * band_stride, _mm512_extracti32x4_epi32(v, 2));
    store16(p + 3 * band_stride, _mm512_extracti32x4_epi32(v, 3));
}

// The four pixels before the bands' rows at p, ..., each widened and in
// both halves of its lane.
BRONDAVO_AVX512_INLINE __m512i four_previous(const std::uint8_t* p, int band_stride)
{
    std::int32_t pixels[band_count];
    for (int b = 0; b < band_count; ++b) std::memcpy(&pixels[b], p + b * band_stride - 4, 4);
    const __m512i each = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
    // Lane b takes pixel b in its dwords 0 and 1.
    const __m512i spread =
        _mm512_permutexvar_epi32(_mm512_set_epi32(3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0), each);
    return _mm512_unpacklo_epi8(spread, _mm512_setzero_si512());
}

// The guessed pass: row r of every band at once, band b's rows starting at
// image row first + b * band_rows.
BRONDAVO_AVX512 void blur_bands_guessed(std::uint8_t* image, int stride, int first, int band_rows)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i weights_low = _mm512_broadcast_i32x4(_mm_set_epi16(4, 4, 4, 4, 1, 1, 1, 1));
    const __m512i weights_high = _mm512_broadcast_i32x4(_mm_set_epi16(64, 64, 64, 64, 16, 16, 16, 16));
    const __m512i shifts_low =
        _mm512_broadcast_i32x4(_mm_set_epi16(4096, 4096, 4096, 4096, 16384, 16384, 16384, 16384));
    const __m512i shifts_high =
        _mm512_broadcast_i32x4(_mm_set_epi16(256, 256, 256, 256, 1024, 1024, 1024, 1024));
    const int band_stride = band_rows * stride;
    for (int r = 0; r < band_rows; ++r) {
        const int row = (first + r) * stride;
        std::uint8_t* out = image + row;
        const std::uint8_t* old = old_bytes + row;
        __m512i chain = four_previous(out, band_stride);
        for (int i = 0; i < stride; i += 16) {
            const __m512i right = four_bands(old + i + 4, band_stride);
            const __m512i above = four_bands(out + i - stride, band_stride);
            const __m512i below = four_bands(old + i + stride, band_stride);
            const __m512i r01 = _mm512_add_epi16(
                _mm512_add_epi16(_mm512_unpacklo_epi8(right, zero), _mm512_unpacklo_epi8(above, zero)),
                _mm512_unpacklo_epi8(below, zero));
            const __m512i r23 = _mm512_add_epi16(
                _mm512_add_epi16(_mm512_unpackhi_epi8(right, zero), _mm512_unpackhi_epi8(above, zero)),
                _mm512_unpackhi_epi8(below, zero));
            const __m512i a01 =
                _mm512_add_epi16(_mm512_mullo_epi16(r01, weights_low), _mm512_bslli_epi128(r01, 8));
            const __m512i u23 = _mm512_mullo_epi16(r23, weights_high);
            const __m512i a23 = _mm512_add_epi16(
                _mm512_add_epi16(u23, _mm512_bslli_epi128(u23, 8)),
                _mm512_shuffle_epi32(a01, static_cast<_MM_PERM_ENUM>(_MM_SHUFFLE(3, 2, 3, 2))));
            const __m512i t01 = _mm512_add_epi16(a01, chain);
            const __m512i t23 = _mm512_add_epi16(a23, chain);
            chain = _mm512_shuffle_epi32(_mm512_srli_epi16(t23, 8),
                                         static_cast<_MM_PERM_ENUM>(_MM_SHUFFLE(3, 2, 3, 2)));
            store_four_bands(out + i, band_stride,
                             _mm512_packus_epi16(_mm512_mulhi_epu16(t01, shifts_low),
                                                 _mm512_mulhi_epu16(t23, shifts_high)));
        }
    }
}

BRONDAVO_AVX512_QUIET_END

// Rows from..until - 1 again from the true row above, until one agrees with
// what the image holds.
void blur_rows_again(std::uint8_t* image, int stride, int from, int until)
{
    for (int row = from; row < until; ++row) {
        std::uint8_t* out = image + row * stride;
        blur_span(row_again, out - stride, old_bytes + row * stride, out - 4, stride, stride);
        if (std::memcmp(row_again, out, static_cast<std::size_t>(stride)) == 0) return;
        std::memcpy(out, row_again, static_cast<std::size_t>(stride));
    }
}

// Rows 1..rows - 2 of a whole number of rows, in bands.
void blur_in_bands(std::uint8_t* image, int rows, int stride)
{
    const int band_rows = (rows - 2) / band_count;
    std::memcpy(old_bytes, image, static_cast<std::size_t>(rows * stride));
    blur_bands_guessed(image, stride, 1, band_rows);
    for (int b = 1; b < band_count; ++b) {
        const int first = 1 + b * band_rows;
        blur_rows_again(image, stride, first, first + band_rows);
    }
    // The rows after the last band, still old in the image: in place.
    const int rest = 1 + band_count * band_rows;
    std::uint8_t* out = image + rest * stride;
    blur_span(out, out - stride, out, out - 4, (rows - 1 - rest) * stride, stride);
}

void blur_with_left_tap(std::uint8_t* image, int n, int stride)
{
    const int m = n - 2 * stride;
    if (m <= 0) return;
    const int rows = n / stride;
    if (may_use(InstructionSet::avx512) && n % stride == 0 && n <= frame_storage_bytes && stride % 16 == 0 &&
        rows - 2 >= band_count * fewest_band_rows) {
        blur_in_bands(image, rows, stride);
        return;
    }
    std::uint8_t* out = image + stride;
    blur_span(out, image, out, out - 4, m, stride);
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
        const WideGroup r = three_taps(q + 4, q - stride, q + stride);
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
