#include "fpu/extended_sine.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// A double-double: the unevaluated sum hi + lo, |lo| <= ulp(hi) / 2.
struct DoubleDouble {
    double hi;
    double lo;
};

DoubleDouble two_sum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble quick_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's exact product, without a fused multiply-add.
DoubleDouble two_product(double a, double b)
{
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double ta = splitter * a, tb = splitter * b;
    const double ah = ta - (ta - a), al = a - ah;
    const double bh = tb - (tb - b), bl = b - bh;
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DoubleDouble add(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = two_sum(a.hi, b.hi);
    const DoubleDouble t = two_sum(a.lo, b.lo);
    s.lo += t.hi;
    s = quick_two_sum(s.hi, s.lo);
    s.lo += t.lo;
    return quick_two_sum(s.hi, s.lo);
}

DoubleDouble multiply(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble p = two_product(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quick_two_sum(p.hi, p.lo);
}

// (-1)^n / (2n + 1)! and (-1)^n / (2n)!, each the nearest double-double.
constexpr DoubleDouble sine_terms[] = {
    {1.0, 0.0},
    {-0.16666666666666666, -9.25185853854297e-18},
    {0.008333333333333333, 1.1564823173178714e-19},
    {-0.0001984126984126984, -1.7209558293420705e-22},
    {2.7557319223985893e-06, -1.858393274046472e-22},
    {-2.505210838544172e-08, 1.448814070935912e-24},
    {1.6059043836821613e-10, 1.2585294588752098e-26},
    {-7.647163731819816e-13, -7.03872877733453e-30},
    {2.8114572543455206e-15, 1.6508842730861433e-31},
    {-8.22063524662433e-18, -2.2141894119604265e-34},
    {1.9572941063391263e-20, -1.3643503830087908e-36},
    {-3.868170170630684e-23, 8.843177655482344e-40},
    {6.446950284384474e-26, -1.9330404233703465e-42},
    {-9.183689863795546e-29, -1.4303150396787322e-45},
    {1.1309962886447716e-31, 1.0498015412959506e-47},
    {-1.216125041553518e-34, -5.586290567888806e-51},
};
constexpr DoubleDouble cosine_terms[] = {
    {1.0, 0.0},
    {-0.5, 0.0},
    {0.041666666666666664, 2.3129646346357427e-18},
    {-0.001388888888888889, 5.300543954373577e-20},
    {2.48015873015873e-05, 2.1511947866775882e-23},
    {-2.755731922398589e-07, -2.3767714622250297e-23},
    {2.08767569878681e-09, -1.20734505911326e-25},
    {-1.1470745597729725e-11, -2.0655512752830745e-28},
    {4.779477332387385e-14, 4.399205485834081e-31},
    {-1.5619206968586225e-16, -1.1910679660273754e-32},
    {4.110317623312165e-19, 1.4412973378659527e-36},
    {-8.896791392450574e-22, 7.911402614872376e-38},
    {1.6117375710961184e-24, -3.6846573564509766e-41},
    {-2.4795962632247976e-27, 1.2953730964765229e-43},
    {3.279889237069838e-30, 1.5117542744029879e-46},
    {-3.7699876288159054e-33, -2.5870347832750324e-49},
    {3.8003907548547434e-36, 1.7457158024652518e-52},
};

// sum of terms[n] * r2^n, by Horner's rule; the series of |r| <= pi/4
// drop below 2^-120 well before the last term.
template <int count>
DoubleDouble series(const DoubleDouble (&terms)[count], DoubleDouble r2)
{
    DoubleDouble s = terms[count - 1];
    for (int n = count - 2; n >= 0; --n) s = add(multiply(s, r2), terms[n]);
    return s;
}

__extension__ typedef unsigned __int128 u128;

// 256-bit two's-complement integers, four 64-bit words, lowest first.
struct Wide {
    std::uint64_t w[4];
};

// floor(pi / 2 * 2^200).
constexpr Wide half_pi_scaled = {{0x049c1114cf98e804u, 0x8cc51701b839a252u, 0x1fb54442d1846989u, 0x192u}};
constexpr int scale_bits = 200;

Wide shifted(std::uint64_t m, int shift)  // m * 2^shift, 0 <= shift < 192
{
    Wide r{{0, 0, 0, 0}};
    const int word = shift / 64, bit = shift % 64;
    r.w[word] = m << bit;
    if (bit != 0 && word + 1 < 4) r.w[word + 1] = m >> (64 - bit);
    return r;
}

Wide times(const Wide& a, std::uint64_t k)
{
    Wide r{{0, 0, 0, 0}};
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 p = static_cast<u128>(a.w[i]) * k + carry;
        r.w[i] = static_cast<std::uint64_t>(p);
        carry = p >> 64;
    }
    return r;
}

Wide minus(const Wide& a, const Wide& b)
{
    Wide r{{0, 0, 0, 0}};
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t d = a.w[i] - b.w[i];
        const std::uint64_t d2 = d - borrow;
        borrow = (a.w[i] < b.w[i] || d < borrow) ? 1 : 0;
        r.w[i] = d2;
    }
    return r;
}

Wide negated(const Wide& a)
{
    return minus(Wide{{0, 0, 0, 0}}, a);
}

// The 64 bits of a non-negative wide integer from bit `low` up.
std::uint64_t bits_from(const Wide& a, int low)
{
    const int word = low / 64, bit = low % 64;
    std::uint64_t v = a.w[word] >> bit;
    if (bit != 0 && word + 1 < 4) v |= a.w[word + 1] << (64 - bit);
    return v;
}

int top_bit(const Wide& a)  // -1 for zero
{
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != 0) return 64 * i + 63 - std::countl_zero(a.w[i]);
    return -1;
}

// A wide integer times 2^-scale_bits as a double-double, the low part
// truncated past 106 bits.
DoubleDouble to_double_double(Wide a)
{
    const bool negative = (a.w[3] >> 63) != 0;
    if (negative) a = negated(a);
    const int top = top_bit(a);
    if (top < 0) return {0.0, 0.0};
    const int low = top - 105 > 0 ? top - 105 : 0;
    const std::uint64_t high_bits = bits_from(a, low + 53) & ((std::uint64_t{1} << 53) - 1);
    const std::uint64_t low_bits = bits_from(a, low) & ((std::uint64_t{1} << 53) - 1);
    const double hi = std::ldexp(static_cast<double>(high_bits), low + 53 - scale_bits);
    const double lo = std::ldexp(static_cast<double>(low_bits), low - scale_bits);
    const DoubleDouble r = quick_two_sum(hi, lo);
    return negative ? DoubleDouble{-r.hi, -r.lo} : r;
}

// x - k * pi / 2 exactly (but for pi's last bits, below 2^-180 here), as a
// double-double; x >= 0 below 2^20, k >= 0.
DoubleDouble reduced(double x, std::uint64_t k)
{
    int e = 0;
    const double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= m < 1
    const std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
    const Wide scaled_x = shifted(mantissa, e - 53 + scale_bits);
    return to_double_double(minus(scaled_x, times(half_pi_scaled, k)));
}

}  // namespace

Extended extended_sine(double x)
{
    if (x == 0.0) return Extended(x);
    const bool negative = x < 0.0;
    const double a = std::fabs(x);
    // The nearest quarter turn; being off by one near a half only widens
    // the reduced argument a little past pi/4.
    const std::uint64_t k = static_cast<std::uint64_t>(std::nearbyint(a * 0.6366197723675814));
    const DoubleDouble r = k == 0 ? DoubleDouble{a, 0.0} : reduced(a, k);
    const DoubleDouble r2 = multiply(r, r);
    DoubleDouble s;
    switch (k % 4) {
        case 0:
            s = multiply(r, series(sine_terms, r2));
            break;
        case 1:
            s = series(cosine_terms, r2);
            break;
        case 2:
            s = multiply(r, series(sine_terms, r2));
            s = {-s.hi, -s.lo};
            break;
        default:
            s = series(cosine_terms, r2);
            s = {-s.hi, -s.lo};
            break;
    }
    if (negative) s = {-s.hi, -s.lo};
    // The exact sum of the two parts, rounded once.
    return Extended(s.hi) + Extended(s.lo);
}
