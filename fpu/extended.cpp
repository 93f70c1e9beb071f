#include "fpu/extended.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 u128;  // GCC and Clang, also in WebAssembly

// The value (-1)^negative * (magnitude + fraction) * 2^exponent, where
// sticky says the fraction (0 <= fraction < 1) is not zero, rounded to 64
// bits.
Extended round_to_extended(bool negative, std::int32_t exponent, u128 magnitude, bool sticky)
{
    Extended r;
    r.negative = negative;
    if (magnitude == 0) return r;  // only exact results reach here with 0
    const int high_zeros = static_cast<std::uint64_t>(magnitude >> 64) != 0
                               ? std::countl_zero(static_cast<std::uint64_t>(magnitude >> 64))
                               : 64 + std::countl_zero(static_cast<std::uint64_t>(magnitude));
    // Bring the top bit to bit 127; below the window only sticky bits lie,
    // and shifting left brings in none when they are zero. A left shift
    // with a non-zero fraction happens only for magnitudes already holding
    // more than 65 bits, whose rounding the fraction cannot change except
    // through sticky.
    magnitude <<= high_zeros;
    exponent -= high_zeros;
    std::uint64_t top = static_cast<std::uint64_t>(magnitude >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(magnitude);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    const bool up = rest > half || (rest == half && (sticky || (top & 1) != 0));
    exponent += 64;
    if (up) {
        ++top;
        if (top == 0) {
            top = half;
            ++exponent;
        }
    }
    r.exponent = exponent;
    r.significand = top;
    return r;
}

Extended from_magnitude(bool negative, std::int32_t exponent, std::uint64_t magnitude)
{
    return round_to_extended(negative, exponent, magnitude, false);
}

bool magnitude_less(const Extended& a, const Extended& b)
{
    if (a.significand == 0) return b.significand != 0;
    if (b.significand == 0) return false;
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

}  // namespace

Extended::Extended(int v)
{
    const std::uint64_t magnitude =
        v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
              : std::uint64_t(v);
    *this = from_magnitude(v < 0, 0, magnitude);
}

Extended::Extended(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool sign = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0)
        *this = from_magnitude(sign, -1074, fraction);
    else
        *this = from_magnitude(sign, biased - 1075, fraction | (std::uint64_t{1} << 52));
}

Extended::Extended(long double v)
{
#if LDBL_MANT_DIG == 64
    // The x87 layout: the significand with its explicit integer bit, then
    // the sign and the 15-bit biased exponent.
    std::uint64_t significand_bits;
    std::uint16_t sign_exponent;
    std::memcpy(&significand_bits, &v, 8);
    std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    const int biased = sign_exponent & 0x7FFF;
    *this =
        from_magnitude((sign_exponent >> 15) != 0, (biased == 0 ? 1 : biased) - 16383 - 63, significand_bits);
#elif LDBL_MANT_DIG == 113
    // IEEE binary128, little-endian: 112 fraction bits below a 15-bit
    // biased exponent and the sign.
    std::uint64_t words[2];
    std::memcpy(words, &v, 16);
    const int biased = static_cast<int>((words[1] >> 48) & 0x7FFF);
    u128 magnitude = (u128{words[1] & ((std::uint64_t{1} << 48) - 1)} << 64) | words[0];
    if (biased != 0) magnitude |= u128{1} << 112;
    *this =
        round_to_extended((words[1] >> 63) != 0, (biased == 0 ? 1 : biased) - 16383 - 112, magnitude, false);
#elif LDBL_MANT_DIG == 53
    *this = Extended(static_cast<double>(v));
#else
#error "unknown long double format"
#endif
}

Extended::operator int() const
{
    if (significand == 0 || exponent <= -64) return 0;
    // Beyond the range of int the FPU stores its "integer indefinite".
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    if (exponent >= 0) return INT32_MIN;
    const std::uint64_t magnitude = significand >> -exponent;
    if (magnitude > limit || (magnitude == limit && !negative)) return INT32_MIN;
    const std::uint32_t low = static_cast<std::uint32_t>(magnitude);
    return static_cast<int>(negative ? 0u - low : low);
}

Extended::operator double() const
{
    if (significand == 0) return negative ? -0.0 : 0.0;
    // 64 bits to 53 (normal doubles only: the show's values are).
    std::uint64_t top = significand >> 11;
    const std::uint64_t rest = significand & 0x7FF;
    int e = exponent + 11;
    if (rest > 0x400 || (rest == 0x400 && (top & 1) != 0)) {
        ++top;
        if (top == (std::uint64_t{1} << 53)) {
            top >>= 1;
            ++e;
        }
    }
    const double magnitude = std::ldexp(static_cast<double>(top), e);
    return negative ? -magnitude : magnitude;
}

Extended::operator long double() const
{
    const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent);
    return negative ? -magnitude : magnitude;
}

Extended operator+(Extended a, Extended b)
{
    if (a.significand == 0 && b.significand == 0) {
        Extended zero;
        zero.negative = a.negative && b.negative;
        return zero;
    }
    if (magnitude_less(a, b)) {
        const Extended t = a;
        a = b;
        b = t;
    }
    if (b.significand == 0) return a;
    // a's significand at bits 125..62 of the window, b's below it by the
    // exponent difference; what falls out of the window is only sticky.
    constexpr int headroom = 62;
    const std::int64_t gap = std::int64_t{a.exponent} - b.exponent;
    const u128 big = u128{a.significand} << headroom;
    u128 small;
    bool sticky = false;
    if (gap <= headroom) {
        small = u128{b.significand} << (headroom - gap);
    } else if (gap < 128 + headroom) {
        const int shift = static_cast<int>(gap - headroom);
        const u128 whole = b.significand;
        small = shift >= 128 ? 0 : whole >> shift;
        sticky = shift >= 128 ? true : (whole & ((u128{1} << shift) - 1)) != 0;
    } else {
        small = 0;
        sticky = true;
    }
    const std::int32_t exponent = a.exponent - headroom;
    if (a.negative == b.negative) return round_to_extended(a.negative, exponent, big + small, sticky);
    // big - (small + fraction) = (big - small - 1) + (1 - fraction).
    u128 difference = big - small;
    if (sticky) --difference;
    if (difference == 0 && !sticky) return Extended{};  // x - x is +0
    return round_to_extended(a.negative, exponent, difference, sticky);
}

Extended operator-(Extended a, Extended b)
{
    b.negative = !b.negative;
    return a + b;
}

Extended operator*(Extended a, Extended b)
{
    const bool negative = a.negative != b.negative;
    if (a.significand == 0 || b.significand == 0) {
        Extended zero;
        zero.negative = negative;
        return zero;
    }
    return round_to_extended(negative, a.exponent + b.exponent, u128{a.significand} * b.significand, false);
}

Extended operator/(Extended a, Extended b)
{
    const bool negative = a.negative != b.negative;
    if (a.significand == 0) {
        Extended zero;
        zero.negative = negative;
        return zero;
    }
    // Two steps of long division give 127 or 128 quotient bits; the last
    // remainder is the sticky fraction.
    const u128 first = (u128{a.significand} << 63) / b.significand;
    const u128 first_rest = (u128{a.significand} << 63) % b.significand;
    const u128 second = (first_rest << 64) / b.significand;
    const u128 second_rest = (first_rest << 64) % b.significand;
    return round_to_extended(negative, a.exponent - 127 - b.exponent, (first << 64) | second,
                             second_rest != 0);
}

bool operator==(Extended a, Extended b)
{
    if (a.significand == 0 || b.significand == 0) return a.significand == b.significand;
    return a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
}
