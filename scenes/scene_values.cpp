/*
 * Turns the show's time, or a cycle derived from it, into the numbers the scenes draw with. The
 * functions keep no state, so equal arguments give equal results. Linear ramps multiply before
 * dividing to keep their precision, and conversions from FpuReal drop the fraction towards zero.
 */
#include "scenes/scene_values.h"

#include "fpu/fpu_real.h"
#include "scenes/schedule.h"

namespace {

// The double nearest to pi, widened: the constant the FPU is loaded with.
const FpuReal pi = static_cast<FpuReal>(3.141592653589793);

// Ramps that run from an event of the schedule to the next.
constexpr std::int32_t intro_fade_ticks = scene2_start - scene1_start;                // 100304
constexpr std::int32_t strip_cross_fade_ticks = strip_cross_fade_end - scene5_start;  // 26212
constexpr std::int32_t sparkle_ticks = scene6_start - sparkles_start;                 // 99940
constexpr std::int32_t closing_volume_ticks = show_end - volume_fade_after;           // 50000
constexpr std::int32_t closing_fade_ticks = show_end - scene9_start;                  // 100000
// The tunnel changes its wave's period every eighth of a cycle.
constexpr int tunnel_period_count = 8;
constexpr int tunnel_period_cycles = raycast_cycle_count / tunnel_period_count;  // 8192

}  // namespace

// Two sines, the second at half the first's speed, move the window along a path that repeats every
// 65536 ticks. At now = 4096 they give 45 and 30.
PlasmaWindow plasma_window(std::int32_t now)
{
    const FpuReal t = now;
    return {static_cast<int>(64.0L * fpu_sin(pi * t / 16384.0L)),
            static_cast<int>(80.0L * fpu_sin(pi * t / 32768.0L))};
}

int intro_fade_factor(std::int32_t now)
{
    return 255 * now / intro_fade_ticks;
}

// Falls from 255 at start to 64 at turn, then climbs back to 255 at end. With times 0, 1000 and
// 3000, now = 500 gives 95 + 64 = 159. The three times must differ, or a division by zero is
// possible.
int band_fade_factor(BandFadeTimes times, std::int32_t now)
{
    if (now < times.turn) return (times.turn - now) * 191 / (times.turn - times.start) + 64;
    return (now - times.turn) * 191 / (times.end - times.turn) + 64;
}

// Counts down one step per 256 ticks and reaches 0 as scene 6 begins.
int strip_scroll(std::int32_t now)
{
    return (scene6_start - now) >> 8;
}

int strip_window_top(int speed, int scroll)
{
    return speed * scroll % 300;
}

int strip_cross_fade_weight(std::int32_t now)
{
    // Reaches 255 at the ramp's end; the mask wraps larger values instead of clamping them.
    return ((now - scene5_start) * 255 / strip_cross_fade_ticks) & 0xFF;
}

// A running total, not a count per frame: 0 at sparkles_start, 7000 at scene 6. The largest
// product, 99940 * 7000, still fits 32 bits.
std::int32_t sparkle_target(std::int32_t now)
{
    return (now - sparkles_start) * 7000 / sparkle_ticks;
}

// Swings around 128 within 1 to 255, once every 64 ticks.
int logo_weight(std::int32_t now)
{
    const FpuReal t = now;
    return static_cast<int>(fpu_sin(t * pi / 32.0L) * 127.0L + 128.0L);
}

int raycast_cycle(std::int32_t now)
{
    // The mask works as a modulo only while the cycle count is a power of two.
    return now & (raycast_cycle_count - 1);
}

// Needs a cycle of 0 to 65535 to stay inside the table: 20000 / 8192 picks entry 2, which is 64.
int tunnel_period(int cycle)
{
    static constexpr int periods[tunnel_period_count] = {256, 128, 64, 256, 128, 256, 64, 128};
    return periods[cycle / tunnel_period_cycles];
}

// One full wave takes 8192 cycles, so the amplitude passes through zero just where tunnel_period
// switches, which hides the jump. Half of the values are negative.
int tunnel_amplitude(int cycle)
{
    const FpuReal c = cycle;
    return static_cast<int>(500.0L * fpu_sin(pi * c / 4096.0L));
}

// Stays between 100 and 300, so it never reaches zero.
int planes_focal_distance(int cycle)
{
    const FpuReal c = cycle;
    return static_cast<int>(100.0L * fpu_sin(pi * c / 8192.0L) + 200.0L);
}

int raycast_texture_offset(int cycle)
{
    return cycle / 48;
}

// Stripe 1 has 35 rows, later ones 30: k = 2 covers 35 to 64. Each window lasts 3 * s and overlaps
// the next by s; the first opens s before scene 8.
StripeWindow stripe_window(int k)
{
    constexpr std::int32_t s = (scene9_start - scene8_start) >> 4;
    const int first_row = k == 1 ? 0 : 35 + 30 * (k - 2);
    const int last_row = k == 1 ? 34 : first_row + 29;
    return {scene8_start + (2 * k - 3) * s, scene8_start + 2 * k * s, first_row, last_row};
}

int stripe_offset(std::int32_t now)
{
    return (now >> 8) * 8;
}

int smear_weight(std::int32_t now, int divisor)
{
    const FpuReal u = now >> 8;
    // Truncation gives 28 while the sine is negative and 29 otherwise, with 30 only at a sine of
    // exactly 1.
    return static_cast<int>(29.0L + fpu_sin(pi * u / static_cast<FpuReal>(divisor))) & 0xFF;
}

// Gives 100 when 50000 ticks remain and 0 at show_end; earlier times would exceed 100.
int closing_volume(std::int32_t now)
{
    return (show_end - now) * 100 / closing_volume_ticks;
}

// Falls from 255 at scene 9's start to 0 at show_end; halfway it is 127.
int closing_fade_factor(std::int32_t now)
{
    return (show_end - now) * 255 / closing_fade_ticks;
}
