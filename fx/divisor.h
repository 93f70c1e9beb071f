// Signed 32-bit division, truncating toward zero, by a divisor fixed for a
// whole call (1..2^31-1), as one 64-bit product and a shift: the casters
// divide every point's products by the focal distance.
#pragma once

#include <immintrin.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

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

#ifdef __wasm_simd128__
// An empty statement the compiler must take as changing v and s: it keeps
// them beside their use in a loop, where WebAssembly has a widening multiply
// of 32-bit lanes and a shift of every lane by one count, instead of letting
// them be hoisted into widened operands and per-lane counts that it can only
// multiply in 64 bits and shift lane by lane.
[[gnu::always_inline]] inline void keep_in_place(v128_t& v, int& s)
{
    __asm__ volatile("" : "+r"(v), "+r"(s));
}
#endif

// divide() for four lanes, the same way.
__attribute__((target("sse4.1"))) inline __m128i divide4(__m128i n, __m128i magic, __m128i shift)
{
#ifdef __wasm_simd128__
    // The product's upper word shifted by shift - 32 is its shift by shift
    // (shift >= 32 but for the divisor 1, which leaves n as it is).
    int count = _mm_cvtsi128_si32(shift);
    if (count < 32) return n;
    count -= 32;
    v128_t factor = static_cast<v128_t>(magic);
    keep_in_place(factor, count);
    const v128_t sign = wasm_i32x4_shr(static_cast<v128_t>(n), 31);
    const v128_t magnitude = wasm_i32x4_abs(static_cast<v128_t>(n));
    const v128_t upper = wasm_i32x4_shuffle(wasm_u64x2_extmul_low_u32x4(magnitude, factor),
                                            wasm_u64x2_extmul_high_u32x4(magnitude, factor), 1, 3, 5, 7);
    const v128_t q = wasm_u32x4_shr(upper, count);
    return static_cast<__m128i>(wasm_i32x4_sub(wasm_v128_xor(q, sign), sign));
#else
    const __m128i sign = _mm_srai_epi32(n, 31);
    const __m128i magnitude = _mm_abs_epi32(n);  // 2^31 stays 2^31 seen unsigned
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(magnitude, magic), shift);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(magnitude, 32), magic), shift);
    const __m128i q = _mm_blend_epi16(even, _mm_slli_epi64(odd, 32), 0xCC);
    return _mm_sub_epi32(_mm_xor_si128(q, sign), sign);
#endif
}
