// Every value the way the PC's FPU forms it: arguments of sin, atan2 and pow
// rounded to double, everything else in 80-bit long double, truncation
// toward zero.
#include "assets/lookup_tables_reference.h"

#include <cmath>
#include <numbers>

#include "assets/lookup_tables.h"

namespace {

constexpr double pi = std::numbers::pi;  // the double nearest to pi

// The runtime's real-exponent power: an odd integral exponent keeps the
// base's sign.
std::uint8_t wave_entry_reference(int j, long double divisor, double exponent)
{
    const double argument = static_cast<double>(static_cast<long double>(pi) * j / divisor);
    const double sine = static_cast<double>(sinl(argument));
    const long double scaled = powl(sine, exponent) * 85.0L;
    const int v = static_cast<int>(scaled);
    return static_cast<std::uint8_t>(v < 0 ? -v : v);
}

}  // namespace

std::int32_t sine_entry_reference(int i)
{
    const double argument = static_cast<double>(static_cast<long double>(i) * pi / 32768.0L);
    return static_cast<std::int32_t>(sinl(argument) * 32768.0L);
}

std::uint8_t angle_entry_reference(int x, int y)
{
    // The column x = 0 is looked at as if it were one column to the right.
    const double column = x == 0 ? 1.0 : static_cast<double>(x);
    const long double a = atan2l(static_cast<double>(y), column);
    const long double v = a * 128.0L / static_cast<long double>(pi) + 128.0L;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<int>(v)) & 0xFFu);
}

void build_sine_table_reference(std::int32_t* table)
{
    for (int i = 0; i < sine_table_size; ++i) table[i] = sine_entry_reference(i);
}

void build_angle_table_reference(std::uint8_t* table)
{
    for (int y = -300; y < 300; ++y)
        for (int x = -480; x < 480; ++x)
            table[(y + 300) * angle_table_width + (x + 480)] = angle_entry_reference(x, y);
}

void build_wave_tables_reference(std::uint8_t* w1, std::uint8_t* w2, std::uint8_t* w3)
{
    for (int j = 0; j < wave_table_size; ++j) {
        w1[j] = wave_entry_reference(j, 128.0L, 2.0);
        w2[j] = wave_entry_reference(j, 64.0L, 5.0);
        w3[j] = wave_entry_reference(j, 32.0L, 10.0);
    }
}
