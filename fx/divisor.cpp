#include "fx/divisor.h"

Divisor make_divisor(std::int32_t d)
{
    // shift = 31 + ceil(log2 d), magic = floor(2^shift / d) + 1: the error of
    // the product stays below 1/d for every |n| <= 2^31, so the quotient is
    // exact. A power of two (1 included, where the error would reach a whole
    // unit at |n| = 2^31) takes the exact magic 2^31.
    int log2_ceiling = 0;
    while ((std::int64_t{1} << log2_ceiling) < d) ++log2_ceiling;
    const int shift = 31 + log2_ceiling;
    if ((std::int64_t{1} << log2_ceiling) == d) return {std::uint64_t{1} << 31, shift};
    const std::uint64_t magic = ((std::uint64_t{1} << shift) / static_cast<std::uint64_t>(d)) + 1;
    return {magic, shift};
}
