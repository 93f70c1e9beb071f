// Division by a fixed divisor, scalar and eight lanes at a time, against
// the compiler's truncating division.
#include "fx/divisor.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fx/instruction_sets.h"
#include "tests/common/noise.h"

namespace {

TEST(Divisor, DivisionIsExactForEveryFocalDistanceAndBeyond)
{
    // The smallest 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit an
    // int. It has no positive counterpart, so a method that negates first would show here.
    const std::int32_t numerators[] = {
        0, 1, -1, 2, -2, 99, -99, 5242880, -5242880, 2147483647, -2147483647, -2147483647 - 1, 1 << 30};
    std::uint32_t seed = 3;
    for (std::int32_t d = 1; d <= 32767; ++d) {
        const Divisor divisor = make_divisor(d);
        for (std::int32_t n : numerators) ASSERT_EQ(divide(n, divisor), n / d) << n << "/" << d;
        for (int k = 0; k < 20; ++k) {
            seed = mix(seed + 1);
            const std::int32_t n = static_cast<std::int32_t>(seed);
            ASSERT_EQ(divide(n, divisor), n / d) << n << "/" << d;
            // One below a multiple of d, where a quotient that is slightly too large tips over to
            // the next integer. The largest product, 32767 * 65535 = 2147385345, still fits 32
            // bits.
            const std::int32_t m = d * static_cast<std::int32_t>(seed % 65536u) - 1;
            ASSERT_EQ(divide(m, divisor), m / d) << m << "/" << d;
        }
    }
    // Divisors above 16 bits, powers of two among them, up to the largest positive value.
    for (std::int32_t d : {65536, 1000003, 1 << 30, 2147483647}) {
        const Divisor divisor = make_divisor(d);
        for (std::int32_t n : numerators) ASSERT_EQ(divide(n, divisor), n / d) << n << "/" << d;
    }
}

// The eight-lane form on the same numerators, each lane its own.
__attribute__((target("avx2"))) void expect_lanes_divide(const std::int32_t* n, std::int32_t d)
{
    const Divisor divisor = make_divisor(d);
    alignas(32) std::int32_t q[8];
    // The input arrays carry no alignment promise, so the load is unaligned; q is aligned to 32
    // bytes for the aligned store.
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n));
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(q),
        divide8(lanes, _mm256_set1_epi32(static_cast<int>(divisor.magic)), _mm_cvtsi32_si128(divisor.shift)));
    for (int l = 0; l < 8; ++l) ASSERT_EQ(q[l], n[l] / d) << n[l] << "/" << d << " lane " << l;
}

TEST(Divisor, EightLanesDivideAsOne)
{
    // This must come before the first call of expect_lanes_divide, whose body is compiled for AVX2
    // whatever the CPU.
    if (!may_use(InstructionSet::avx2)) GTEST_SKIP() << "this CPU does not run AVX2";
    const std::int32_t edges[8] = {0, 1, -1, 2147483647, -2147483647, -2147483647 - 1, 5242880, -5242880};
    std::uint32_t seed = 5;
    for (std::int32_t d = 1; d <= 32767; d += 7) {
        expect_lanes_divide(edges, d);
        std::int32_t n[8];
        for (std::int32_t& v : n) v = static_cast<std::int32_t>(seed = mix(seed + 1));
        expect_lanes_divide(n, d);
    }
}

}  // namespace
