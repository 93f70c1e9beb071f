// The web build has no 80-bit long double: its per-frame values come from
// an exact emulation of the FPU's steps over a correctly rounded sine.
// These tests hold the emulation against the real long double here
// (emulated_values_test.cpp holds the values built on it).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "fpu/extended.h"
#include "fpu/extended_sine.h"
#include "scenes/schedule.h"

static_assert(LDBL_MANT_DIG == 64, "these tests compare with the x87 long double");

namespace {

// A long double with a full 64-bit significand and a sign, 2^-40..2^40.
long double random_extended(std::mt19937_64& g)
{
    const long double significand = static_cast<long double>(g() | (std::uint64_t{1} << 63));
    const int exponent = static_cast<int>(g() % 81) - 40 - 63;
    const long double v = ldexpl(significand, exponent);
    return (g() & 1) != 0 ? -v : v;
}

void expect_same_steps(long double a, long double b)
{
    const Extended ea(a), eb(b);
    EXPECT_EQ(static_cast<long double>(ea + eb), a + b) << a << " + " << b;
    EXPECT_EQ(static_cast<long double>(ea - eb), a - b) << a << " - " << b;
    EXPECT_EQ(static_cast<long double>(ea * eb), a * b) << a << " * " << b;
    if (b != 0) {
        EXPECT_EQ(static_cast<long double>(ea / eb), a / b) << a << " / " << b;
    }
    EXPECT_EQ(static_cast<double>(ea), static_cast<double>(a)) << a;
}

}  // namespace

TEST(ExtendedArithmetic, RoundsEveryStepAsTheFpu)
{
    const long double ulp_of_one = ldexpl(1.0L, -63);
    const long double cases[][2] = {
        {1.0L, ulp_of_one / 2},               // a tie, kept even
        {1.0L + ulp_of_one, ulp_of_one / 2},  // a tie, rounded up to even
        {1.0L, -ulp_of_one / 4},              // cancellation across the binade
        {1.0L, -(1.0L - ulp_of_one)},         // massive cancellation, exact
        {3.0L, 3.0L},                         // x - x is +0
        {0.0L, -0.0L},
        {1.0L, ldexpl(1.0L, -200)},   // far below the last bit
        {-1.0L, ldexpl(1.0L, -200)},  // just below 1 after sticky
        {static_cast<long double>(3.141592653589793), 906093.0L},
        {1.0L, 3.0L},  // a quotient that never ends
        {2.0L / 3.0L, 3.0L},
        {0.5L + ulp_of_one / 2, 1.0L + ulp_of_one},
    };
    for (const auto& c : cases) {
        expect_same_steps(c[0], c[1]);
        expect_same_steps(c[1], c[0]);
    }
}

TEST(ExtendedArithmetic, MatchesLongDoubleOnRandomOperands)
{
    std::mt19937_64 g(14);
    for (int i = 0; i < 200000; ++i) {
        const long double a = random_extended(g);
        long double b = random_extended(g);
        if (i % 5 == 0)
            b = -a * (1.0L + ldexpl(static_cast<long double>(g() % 64), -63));  // near cancellation
        expect_same_steps(a, b);
        if (HasFailure()) return;
    }
}

TEST(ExtendedArithmetic, ConvertsAndTruncatesAsTheFpu)
{
    for (const int v : {0, 1, -1, 29, -500, 906093, INT32_MAX, INT32_MIN})
        EXPECT_EQ(static_cast<long double>(Extended(v)), static_cast<long double>(v));
    for (const long double v :
         {0.0L, 0.999999L, -0.999999L, 28.9999999999L, -499.5L, 2147483647.9L, -2147483648.9L})
        EXPECT_EQ(static_cast<int>(Extended(v)), static_cast<int>(v)) << v;
    // Doubles ending just past a tie of the 53-bit rounding.
    const long double tie = 1.0L + ldexpl(1.0L, -53);
    for (const long double v : {tie, tie + ldexpl(1.0L, -63), tie - ldexpl(1.0L, -63), -tie})
        EXPECT_EQ(static_cast<double>(Extended(v)), static_cast<double>(v)) << v;
}

TEST(ExtendedSine, IsTheSineRoundedTo64Bits)
{
    // Points where the correctly rounded value is known from the identity
    // sin(pi_d) = pi - pi_d + ..., and small or exact cases.
    EXPECT_EQ(static_cast<long double>(extended_sine(0.0)), 0.0L);
    EXPECT_EQ(static_cast<long double>(extended_sine(1e-30)), static_cast<long double>(1e-30));
    EXPECT_EQ(static_cast<long double>(extended_sine(-0.5)), -static_cast<long double>(extended_sine(0.5)));
    EXPECT_EQ(static_cast<long double>(extended_sine(3.141592653589793)), 1.2246467991473531772e-16L);
    EXPECT_EQ(static_cast<long double>(extended_sine(1.5707963267948966)), 1.0L);
}

namespace {

// Every double argument the show hands the sine, the way scene_values
// forms it.
template <typename Visit>
void for_each_show_argument(Visit visit)
{
    const long double pi = static_cast<long double>(3.141592653589793);
    for (std::int32_t t = 0; t < show_end; ++t) {
        const long double lt = t;
        visit(static_cast<double>(pi * lt / 16384.0L));
        visit(static_cast<double>(pi * lt / 32768.0L));
        visit(static_cast<double>(lt * pi / 32.0L));
    }
    for (int c = 0; c < 65536; ++c) {
        const long double lc = c;
        visit(static_cast<double>(pi * lc / 4096.0L));
        visit(static_cast<double>(pi * lc / 8192.0L));
    }
    for (int u = 0; u <= show_end >> 8; ++u) {
        const long double lu = u;
        visit(static_cast<double>(pi * lu / 8.0L));
        visit(static_cast<double>(pi * lu / 4.0L));
    }
}

}  // namespace

// glibc's sinl is not always correctly rounded; where it is not, the two
// differ by one unit in the last place. What counts is that the values
// built on either are the same (emulated_values_test.cpp).
TEST(ExtendedSineSlow, IsWithinOneUnitOfGlibcForEveryShowArgument)
{
    long arguments = 0, equal = 0, worst = 0;
    for_each_show_argument([&](double x) {
        const long double mine = static_cast<long double>(extended_sine(x));
        const long double glibc = sinl(x);
        ++arguments;
        if (mine == glibc) {
            ++equal;
            return;
        }
        const long double ulp = ldexpl(1.0L, ilogbl(glibc) - 63);
        const long units = std::lround(static_cast<double>(fabsl(mine - glibc) / ulp));
        if (units > worst) worst = units;
    });
    EXPECT_EQ(worst, 1);
    EXPECT_GT(equal, arguments * 95 / 100);
    RecordProperty("arguments", std::to_string(arguments));
    RecordProperty("equal_to_glibc", std::to_string(equal));
}
