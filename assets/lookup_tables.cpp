// The start-up tables. Each value is first formed in double; only where that
// lies so close to a truncation boundary that double and extended precision
// could disagree is the extended-precision formula evaluated. The result is
// byte for byte the reference computation (lookup_tables_reference.cpp).
#include "assets/lookup_tables.h"

#include <cmath>
#include <numbers>

#include "assets/lookup_tables_reference.h"

alignas(64) SineTable sine_table;
alignas(64) AngleTable angle_table;
alignas(64) WaveTable wave1;
alignas(64) WaveTable wave2;
alignas(64) WaveTable wave3;

namespace {

constexpr double pi = std::numbers::pi;

// Double results here are within a few units in the last place of the
// extended ones (under 1e-9 after scaling); anything nearer than this
// to an integer is recomputed exactly.
constexpr double boundary_margin = 1e-7;

// Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51
// to the nearest integer (in the default rounding mode), without a call.
bool near_integer(double v)
{
    constexpr double rounder = 6755399441055744.0;
    const double nearest = (v + rounder) - rounder;
    return std::fabs(v - nearest) < boundary_margin;
}

// Sine of the first quarter turn, scaled, in double.
double quarter_sine[16385];

// The quarter turn is computed; the rest of the table follows from
// sin(pi - a) = sin(a) and sin(a + pi) = -sin(a). The double pi and the
// rounded arguments make those relations inexact by far less than the
// margin, and values that near an integer are recomputed exactly.
void build_sine_table()
{
    for (int i = 0; i <= 16384; ++i) {
        const double argument = static_cast<double>(static_cast<long double>(i) * pi / 32768.0L);
        quarter_sine[i] = std::sin(argument) * 32768.0;
    }
    for (int i = 0; i < sine_table_size; ++i) {
        const int half_turn = i % 32768;
        const double half = half_turn <= 16384 ? quarter_sine[half_turn] : quarter_sine[32768 - half_turn];
        const double v = (i / 32768) % 2 == 0 ? half : -half;
        // Zero is no boundary: truncation maps both sides of it to 0.
        if (near_integer(v) && std::fabs(v) > 0.5)
            sine_table[i] = sine_entry_reference(i);
        else
            sine_table[i] = static_cast<std::int32_t>(v);
    }
}

// For the point (ax, ay) of the first quadrant, u = a1 * 128 / pi truncated,
// a1 its angle; -1 where u lies too near an integer to be trusted.
constexpr int no_value = -1;
std::int8_t quadrant_value[301][481];

std::int8_t trusted_floor(double u)
{
    return near_integer(u) ? static_cast<std::int8_t>(no_value) : static_cast<std::int8_t>(u);
}

void fill_quadrant_values()
{
    constexpr double scale = 128.0 / pi;
    // One arc tangent per point of the octant ay <= ax; its mirror (ay, ax)
    // has the complementary angle, u' = 64 - u.
    for (int ay = 1; ay <= 300; ++ay)
        for (int ax = ay; ax <= 480; ++ax) {
            const double u = std::atan(static_cast<double>(ay) / ax) * scale;
            quadrant_value[ay][ax] = trusted_floor(u);
            if (ax <= 300) quadrant_value[ax][ay] = trusted_floor(64.0 - u);
        }
}

// Row y of the table from the quadrant values of row |y|. With u as above,
// the four quadrants hold 128 + u, 128 - u, 256 - u and u, truncated; the
// column x = 0 is computed as x = 1.
void fill_angle_row(int y)
{
    const int ay = y < 0 ? -y : y;
    const std::int8_t* values = quadrant_value[ay];
    std::uint8_t* row = angle_table + (y + 300) * angle_table_width + 480;  // at x = 0
    const int left_base = y > 0 ? 255 : 0, left_sign = y > 0 ? -1 : 1;
    const int right_base = y > 0 ? 128 : 127, right_sign = y > 0 ? 1 : -1;
    for (int ax = 1; ax <= 480; ++ax)
        row[-ax] = static_cast<std::uint8_t>(left_base + left_sign * values[ax]);
    for (int ax = 1; ax < 480; ++ax)
        row[ax] = static_cast<std::uint8_t>(right_base + right_sign * values[ax]);
    row[0] = row[1];
    for (int ax = 1; ax <= 480; ++ax)
        if (values[ax] == no_value) {
            row[-ax] = angle_entry_reference(-ax, y);
            if (ax < 480) row[ax] = angle_entry_reference(ax, y);
            if (ax == 1) row[0] = row[1];
        }
}

void build_angle_table()
{
    fill_quadrant_values();
    for (int y = -300; y < 300; ++y)
        if (y != 0) fill_angle_row(y);
    // Row y = 0 lies on the axis, exactly on boundaries.
    for (int x = -480; x < 480; ++x)
        angle_table[300 * angle_table_width + x + 480] = angle_entry_reference(x, 0);
}

}  // namespace

void build_lookup_tables()
{
    build_sine_table();
    build_angle_table();
    build_wave_tables_reference(wave1, wave2, wave3);
}
