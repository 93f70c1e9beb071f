// The x86 intrinsics header for the WebAssembly build. Emscripten turns
// the SSE intrinsics into WebAssembly SIMD; it has no 256-bit AVX2 ones.
// The program's AVX2 paths run only when the CPU reports AVX2, which here
// it never does, so they need only compile: the 256-bit types exist and
// every 256-bit intrinsic stops the program if it were ever reached.
#pragma once

#include_next <immintrin.h>

// No CPU feature beyond the SSE that WebAssembly SIMD provides.
#define __builtin_cpu_supports(feature) 0

#ifndef _CMP_EQ_OQ
// A comparison predicate for _mm256_cmp_pd: code that names it must still compile, though the call
// only traps. The guard keeps a definition the included header already gives.
#define _CMP_EQ_OQ 0
#endif
#ifndef _CMP_GT_OQ
#define _CMP_GT_OQ 30
#endif

// Two 128-bit halves give the real type's 32 bytes and 32-byte alignment, so sizes and arrays work
// out the same. It is a plain struct, not a vector type: operators such as + or [] on it do not
// compile.
typedef struct {
    __m128i lo, hi;
} __m256i __attribute__((aligned(32)));
// A type of its own, not an alias of __m256i, so a double result assigned to an integer vector is
// still a compile error.
typedef struct {
    __m128d lo, hi;
} __m256d __attribute__((aligned(32)));
typedef struct {
    __m128 lo, hi;
} __m256 __attribute__((aligned(32)));

// One template serves every macro below: the macro names Result, while the number and types of the
// arguments are deduced. Anything that can be passed by value is accepted, wrong types included;
// only the result type is checked.
template <typename Result, typename... Arguments>
[[noreturn]] inline Result brondavo_no_avx2(Arguments...)
{
    // Control never comes back, so no Result has to be made up, and void works as well as the
    // vector types.
    __builtin_trap();
}

// The macros stand after #include_next because, defined before it, they would rewrite any
// declaration of the same names inside that header. An intrinsic not listed needs a line of its
// own, with the type it returns between the angle brackets.
#define _mm256_set1_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_mullo_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_add_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_srai_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_cmpgt_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_load_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_blendv_epi8(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_add_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_sub_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_mulhi_epu16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_slli_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_andnot_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_sub_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
// Called with no arguments; __VA_ARGS__ is then empty and the template gets an empty pack.
#define _mm256_setzero_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_or_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_set1_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_mullo_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_and_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_xor_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_unpacklo_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_unpackhi_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_srl_epi64(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_srai_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_shuffle_epi8(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_setr_epi8(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_setr_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_mul_epu32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_inserti128_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_castsi128_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_loadu_si256(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_srli_epi64(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_srli_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_slli_epi64(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_max_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_blend_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_abs_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_abs_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_cmpeq_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_cmpeq_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_min_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_adds_epu8(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_srli_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_slli_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_packus_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_packs_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_unpacklo_epi8(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_unpackhi_epi8(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_set_epi32(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_permute4x64_epi64(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
#define _mm256_cvtepu8_epi16(...) brondavo_no_avx2<__m256i>(__VA_ARGS__)
// From here the results are doubles, four to a vector, even where the input is integer, as in
// _mm256_cvtepi32_pd.
#define _mm256_mul_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_set1_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_sub_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_cvtepi32_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_cmp_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_add_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_setzero_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_round_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_div_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_blendv_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
#define _mm256_andnot_pd(...) brondavo_no_avx2<__m256d>(__VA_ARGS__)
// These give 128-bit results, the type SSE code takes; four doubles converted to 32-bit ints fill
// just one __m128i.
#define _mm256_castsi256_si128(...) brondavo_no_avx2<__m128i>(__VA_ARGS__)
#define _mm256_extracti128_si256(...) brondavo_no_avx2<__m128i>(__VA_ARGS__)
#define _mm256_cvtpd_epi32(...) brondavo_no_avx2<__m128i>(__VA_ARGS__)
#define _mm256_castsi256_ps(...) brondavo_no_avx2<__m256>(__VA_ARGS__)
// Masks are plain ints, so they can be tested or compared directly.
#define _mm256_movemask_ps(...) brondavo_no_avx2<int>(__VA_ARGS__)
#define _mm256_movemask_epi8(...) brondavo_no_avx2<int>(__VA_ARGS__)
#define _mm256_movemask_pd(...) brondavo_no_avx2<int>(__VA_ARGS__)
// Stores yield void: they can stand as statements but not as a value inside an expression.
#define _mm256_store_si256(...) brondavo_no_avx2<void>(__VA_ARGS__)
#define _mm256_storeu_si256(...) brondavo_no_avx2<void>(__VA_ARGS__)
