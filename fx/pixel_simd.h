// Four pixels at a time in SSE2 registers (part of every x86-64): byte-wise
// products in 16-bit lanes, so each byte keeps the exact (a * b) >> 8. The
// one home of these helpers for fx/ and scenes/. Always inlined: the grid
// cell compiles its SSE2 code a second time in the AVX encoding, and neither
// copy should call the other's.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "fx/image.h"

// Sixteen bytes of anything, any alignment.
[[gnu::always_inline]] inline __m128i load16(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline void store16(void* p, __m128i v)
{
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

[[gnu::always_inline]] inline __m128i load_pixels(const Pixel* p)
{
    return load16(p);
}

[[gnu::always_inline]] inline void store_pixels(Pixel* p, __m128i v)
{
    store16(p, v);
}

// Four weights, one per pixel, each spread over its pixel's four 16-bit
// lanes: pixels 0 and 1 in lo, 2 and 3 in hi.
struct PixelWeights {
    __m128i lo, hi;
};

[[gnu::always_inline]] inline PixelWeights spread_weights(const std::uint8_t* w)
{
    std::int32_t four;
    __builtin_memcpy(&four, w, 4);
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128());
    const __m128i pairs = _mm_unpacklo_epi16(words, words);
    return {_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
}

[[gnu::always_inline]] inline PixelWeights same_weight(int w)
{
    const __m128i v = _mm_set1_epi16(static_cast<short>(w));
    return {v, v};
}

[[gnu::always_inline]] inline __m128i weights_complement(__m128i w)  // 255 - w
{
    return _mm_sub_epi16(_mm_set1_epi16(255), w);
}

// Sixteen bytes as 16-bit lanes: bytes 0-7 in lo, 8-15 in hi.
struct WideBytes {
    __m128i lo, hi;
};

// Every byte (b * w) >> 8, in 16-bit lanes: with b in the high half of a
// lane, the high half of the 32-bit product is exactly that.
[[gnu::always_inline]] inline WideBytes weigh_wide(__m128i pixels, PixelWeights w)
{
    const __m128i zero = _mm_setzero_si128();
    return {_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, pixels), w.lo),
            _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, pixels), w.hi)};
}

// Every byte (b * w) >> 8.
[[gnu::always_inline]] inline __m128i weigh(__m128i pixels, PixelWeights w)
{
    const WideBytes v = weigh_wide(pixels, w);
    return _mm_packus_epi16(v.lo, v.hi);
}

// weigh for pixels 0 and 1 alone (w_lo as PixelWeights::lo), in the low and
// again in the high eight bytes.
[[gnu::always_inline]] inline __m128i weigh_low_pair(__m128i pixels, __m128i w_lo)
{
    const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(_mm_setzero_si128(), pixels), w_lo);
    return _mm_packus_epi16(lo, lo);
}

// Every byte (((b * w1) >> 8) * w2) >> 8, without packing in between.
[[gnu::always_inline]] inline __m128i weigh_twice(__m128i pixels, PixelWeights w1, PixelWeights w2)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, pixels), w1.lo);
    const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, pixels), w1.hi);
    return _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(lo, w2.lo), 8),
                            _mm_srli_epi16(_mm_mullo_epi16(hi, w2.hi), 8));
}

// Every byte (a * wa + b * wb) >> 8, the products summed first (wa + wb <= 256).
[[gnu::always_inline]] inline __m128i mix(__m128i a, PixelWeights wa, __m128i b, PixelWeights wb)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa.lo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb.lo));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wa.hi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb.hi));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

[[gnu::always_inline]] inline __m128i colour_part(__m128i v)
{
    return _mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF));
}

// The colour bytes of colours with the 4th bytes of fourth.
[[gnu::always_inline]] inline __m128i with_fourth_bytes(__m128i colours, __m128i fourth)
{
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_or_si128(_mm_andnot_si128(keep, colours), _mm_and_si128(keep, fourth));
}

// All ones in each pixel whose blue byte equals blue.
[[gnu::always_inline]] inline __m128i blue_is(__m128i pixels, int blue)
{
    return _mm_cmpeq_epi32(_mm_and_si128(pixels, _mm_set1_epi32(0xFF)), _mm_set1_epi32(blue));
}

[[gnu::always_inline]] inline __m128i select(__m128i where, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(where, yes), _mm_andnot_si128(where, no));
}

// Four level bytes as four grey pixels (4th byte 0).
[[gnu::always_inline]] inline __m128i grey_pixels(const std::uint8_t* levels)
{
    std::int32_t four;
    __builtin_memcpy(&four, levels, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
    return _mm_or_si128(v, _mm_or_si128(_mm_slli_epi32(v, 8), _mm_slli_epi32(v, 16)));
}
