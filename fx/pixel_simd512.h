// Sixteen pixels at a time in AVX-512 registers, for the paths that
// may_use(InstructionSet::avx512) allows. The colour arithmetic is
// pixel_math.h's in 16-bit lanes: each pixel's weight stands in both of its
// 16-bit halves, blue and red are multiplied in place and green shifted down
// to them, so each byte keeps the exact (b * w) >> 8. Always inlined into
// callers that carry BRONDAVO_AVX512 themselves.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "fx/image.h"

#define BRONDAVO_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl")))
#define BRONDAVO_AVX512VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))
#define BRONDAVO_AVX512_INLINE BRONDAVO_AVX512 __attribute__((always_inline)) inline

// GCC 12's AVX-512 intrinsics start some results from a deliberately
// undefined register and then warn that it is uninitialised: code that
// names such intrinsics stands between these two.
#if defined(__clang__)
#define BRONDAVO_AVX512_QUIET_BEGIN
#define BRONDAVO_AVX512_QUIET_END
#else
#define BRONDAVO_AVX512_QUIET_BEGIN                                                      \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"") \
        _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define BRONDAVO_AVX512_QUIET_END _Pragma("GCC diagnostic pop")
#endif

BRONDAVO_AVX512_QUIET_BEGIN

// The 4th byte of every pixel, as a byte mask.
constexpr __mmask64 fourth_bytes_mask = 0x8888888888888888ull;

BRONDAVO_AVX512_INLINE __m512i load64(const void* p)
{
    return _mm512_loadu_si512(p);
}

BRONDAVO_AVX512_INLINE void store64(void* p, __m512i v)
{
    _mm512_storeu_si512(p, v);
}

BRONDAVO_AVX512_INLINE __m256i lower_half(__m512i v)
{
    return _mm512_castsi512_si256(v);
}

BRONDAVO_AVX512_INLINE __m256i upper_half(__m512i v)
{
    return _mm512_extracti64x4_epi64(v, 1);
}

// Sixteen weight bytes, each in both 16-bit halves of its pixel's lane.
BRONDAVO_AVX512_INLINE __m512i pixel_weights16(const std::uint8_t* w)
{
    const __m512i words = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
    return _mm512_or_si512(words, _mm512_slli_epi32(words, 16));
}

BRONDAVO_AVX512_INLINE __m512i same_weight16(int w)
{
    return _mm512_set1_epi16(static_cast<short>(w));
}

// Every colour byte (b * w) >> 8, w <= 256; the 4th bytes 0.
BRONDAVO_AVX512_INLINE __m512i scale16(__m512i pixels, __m512i weights)
{
    const __m512i blue_red = _mm512_and_si512(pixels, _mm512_set1_epi32(0x00FF00FF));
    const __m512i green_fourth = _mm512_srli_epi16(pixels, 8);
    return _mm512_or_si512(
        _mm512_srli_epi16(_mm512_mullo_epi16(blue_red, weights), 8),
        _mm512_and_si512(_mm512_mullo_epi16(green_fourth, weights), _mm512_set1_epi32(0x0000FF00)));
}

// Every colour byte (a * wa + b * wb) >> 8, the products summed first
// (wa + wb <= 256); the 4th bytes 0.
BRONDAVO_AVX512_INLINE __m512i mix16(__m512i a, __m512i wa, __m512i b, __m512i wb)
{
    const __m512i low = _mm512_set1_epi32(0x00FF00FF);
    const __m512i blue_red = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(a, low), wa),
                                              _mm512_mullo_epi16(_mm512_and_si512(b, low), wb));
    const __m512i green = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(a, 8), wa),
                                           _mm512_mullo_epi16(_mm512_srli_epi16(b, 8), wb));
    return _mm512_or_si512(_mm512_srli_epi16(blue_red, 8),
                           _mm512_and_si512(green, _mm512_set1_epi32(0x0000FF00)));
}

// The colour bytes of colours with the 4th bytes of fourth.
BRONDAVO_AVX512_INLINE __m512i with_fourth_bytes16(__m512i colours, __m512i fourth)
{
    return _mm512_mask_blend_epi8(fourth_bytes_mask, colours, fourth);
}

BRONDAVO_AVX512_INLINE __m512i colour_part16(__m512i v)
{
    return _mm512_and_si512(v, _mm512_set1_epi32(0x00FFFFFF));
}

// A bit for each pixel whose blue byte equals blue.
BRONDAVO_AVX512_INLINE __mmask16 blue_is16(__m512i pixels, int blue)
{
    return _mm512_cmpeq_epi32_mask(_mm512_and_si512(pixels, _mm512_set1_epi32(0xFF)),
                                   _mm512_set1_epi32(blue));
}

BRONDAVO_AVX512_QUIET_END
