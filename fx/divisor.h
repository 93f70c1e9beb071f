// Signed 32-bit division, truncating toward zero, by a divisor fixed for a
// whole call (1..2^31-1), as one 64-bit product and a shift: the casters
// divide every point's products by the focal distance.
#pragma once

#include <immintrin.h>

#include <cstdint>

struct Divisor {
    std::uint64_t magic;
    int shift;
};
Divisor make_divisor(std::int32_t d);

inline std::int32_t divide(std::int32_t n, Divisor d)
{
    // Branch-free: the signs of the points' products are mixed and unpredictable.
    const std::uint32_t sign = static_cast<std::uint32_t>(n >> 31);  // 0 or all ones
    const std::uint32_t magnitude = (static_cast<std::uint32_t>(n) ^ sign) - sign;
    const std::uint32_t q = static_cast<std::uint32_t>((std::uint64_t{magnitude} * d.magic) >> d.shift);
    return static_cast<std::int32_t>((q ^ sign) - sign);
}

// divide() for eight lanes: the 64-bit products of the magnitudes by the
// magic (below 2^32), even and odd lanes apart.
__attribute__((target("avx2"))) inline __m256i divide8(__m256i n, __m256i magic, __m128i shift)
{
    const __m256i sign = _mm256_srai_epi32(n, 31);
    const __m256i magnitude = _mm256_abs_epi32(n);  // 2^31 stays 2^31 seen unsigned
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(magnitude, magic), shift);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(magnitude, 32), magic), shift);
    const __m256i q = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
    return _mm256_sub_epi32(_mm256_xor_si256(q, sign), sign);
}

// divide() for four lanes, the same way.
__attribute__((target("sse4.1"))) inline __m128i divide4(__m128i n, __m128i magic, __m128i shift)
{
    const __m128i sign = _mm_srai_epi32(n, 31);
    const __m128i magnitude = _mm_abs_epi32(n);  // 2^31 stays 2^31 seen unsigned
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(magnitude, magic), shift);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(magnitude, 32), magic), shift);
    const __m128i q = _mm_blend_epi16(even, _mm_slli_epi64(odd, 32), 0xCC);
    return _mm_sub_epi32(_mm_xor_si128(q, sign), sign);
}
