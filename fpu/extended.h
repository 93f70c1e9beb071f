// The FPU's 80-bit extended precision for hosts whose compiler has no such
// type (WebAssembly's long double is a 128-bit software type with other
// roundings): a 64-bit significand, every step rounded to nearest, ties to
// even, as the FPU does at its default precision. Finite values only; the
// exponent is not bounded, as nothing the show computes comes near the
// FPU's range.
#pragma once

#include <cstdint>

struct Extended {
    bool negative = false;
    std::int32_t exponent = 0;      // the value is significand * 2^exponent
    std::uint64_t significand = 0;  // top bit set, or 0 for zero

    Extended() = default;
    Extended(int v);
    Extended(double v);
    Extended(long double v);                // the host's long double, rounded if wider
    explicit operator int() const;          // truncates toward zero
    explicit operator double() const;       // rounds to nearest, ties to even
    explicit operator long double() const;  // exact when long double has 64 bits or more
};

Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
bool operator==(Extended a, Extended b);
