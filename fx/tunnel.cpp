// The tunnel ray-caster: a bisection along one ray per grid point for the
// wall of a wavy tube, then the shared drawing pass.
//
// The wall value needs round(sqrt(n)) and a wave term rounded from an
// extended-precision arc tangent and sine; neither is evaluated that way in
// the search. sqrt(n) is never a half-integer, so round(sqrt(n)) <= k is
// exactly n <= k^2 + k. The wave term, for the periods the show uses, is a
// rational function of (r1, r2) worked in double and rounded directly
// unless it lies within a small margin of a half-integer, where the
// extended form decides.
#include "fx/tunnel.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "fx/divisor.h"
#include "fx/instruction_sets.h"
#include "fx/ray_grid.h"
#include "fx/ray_search.h"
#include "fx/tunnel_reference.h"
#include "fx/worker_pool.h"
#include "fx/wrap_arithmetic.h"

namespace {

constexpr int tunnel_evaluations = 14;
constexpr std::int32_t inside_limit = 1023;  // rho <= this: inside the tube
constexpr std::int32_t wall_limit = 1039;    // rho <= this (and above 1023): on the wall

enum class WaveKind { none, double_angle, quadruple_angle, octuple_angle, general };

struct TunnelSetup {
    std::int32_t sin_a, cos_a, sin_b, cos_b;
    Divisor focal;
    int focal_distance;
    int period;
    int amplitude;
    int texture_offset;
    bool huge_amplitude;  // the threshold form of the test would overflow
};

// Beyond this magnitude of amplitude the double forms are not trusted.
constexpr int huge_amplitude_limit = 1 << 30;

WaveKind wave_kind(int period, int amplitude)
{
    if (amplitude == 0) return WaveKind::none;
    switch (period < 0 ? -period : period) {
        case 256:
            return WaveKind::double_angle;
        case 128:
            return WaveKind::quadruple_angle;
        case 64:
            return WaveKind::octuple_angle;
        default:
            return WaveKind::general;
    }
}

// sin(m * atan2(r2, r1)) for m = 512 / |period|, in double. The rational
// forms have an absolute error of a few units in 2^-52.
template <WaveKind kind>
double wave_sine(std::int32_t r1, std::int32_t r2, int period)
{
    const double c = r1, s = r2;
    if constexpr (kind == WaveKind::general) {
        return std::sin(std::atan2(s, c) * 512.0 / static_cast<double>(period));
    } else {
        const double cc = c * c, ss = s * s, n = cc + ss;
        if (n == 0.0) return 0.0;
        if constexpr (kind == WaveKind::double_angle)
            return 2.0 * c * s / n;
        else if constexpr (kind == WaveKind::quadruple_angle)
            return 4.0 * c * s * (cc - ss) / (n * n);
        else
            return 8.0 * c * s * (cc - ss) * (cc * cc - 6.0 * cc * ss + ss * ss) / ((n * n) * (n * n));
    }
}

template <WaveKind kind>
std::int32_t wave_term(std::int32_t r1, std::int32_t r2, int period, int amplitude)
{
    if constexpr (kind == WaveKind::none) {
        return 0;
    } else {
        // A negative period only flips the sign of the sine's argument.
        const double sign = (kind != WaveKind::general && period < 0) ? -1.0 : 1.0;
        const double y = static_cast<double>(amplitude) * sign * wave_sine<kind>(r1, r2, period);
        const std::int32_t w = _mm_cvtsd_si32(_mm_set_sd(y));  // nearest, ties to even
        const double magnitude = std::fabs(static_cast<double>(amplitude));
        const double turns =
            kind == WaveKind::general ? std::fabs(512.0 / static_cast<double>(period)) + 1.0 : 1.0;
        // The double value is off by far less than this from the extended one.
        const double margin = 1e-9 + magnitude * turns * 1e-12;
        if (std::fabs(y - static_cast<double>(w)) > 0.5 - margin) [[unlikely]]
            return tunnel_wave_term_reference(r1, r2, period, amplitude);
        return w;
    }
}

// rho = s + w compared with the two limits, s = round(sqrt(n)) never being
// computed: s <= k exactly when k >= 0 and n <= k^2 + k.
int compare_with_wall(std::int32_t n, std::int32_t w)
{
    const std::int64_t k_inside = std::int64_t{inside_limit} - w;
    const std::int64_t k_wall = std::int64_t{wall_limit} - w;
    if (k_inside >= 0 && n <= k_inside * k_inside + k_inside) return -1;
    if (k_wall >= 0 && n <= k_wall * k_wall + k_wall) return 0;
    return 1;
}

// The same comparison when the sum of squares wrapped or the amplitude is
// too large for the form above: rho formed as the wrapping sum itself.
int compare_with_wall_wide(std::int32_t n, std::int32_t r1, std::int32_t r2, int period, int amplitude)
{
    const std::int32_t s =
        n < 0 ? INT32_MIN : static_cast<std::int32_t>(std::lround(std::sqrt(static_cast<double>(n))));
    const std::int32_t rho = wrap_add(s, tunnel_wave_term(r1, r2, period, amplitude));
    return rho <= inside_limit ? -1 : rho <= wall_limit ? 0 : 1;
}

// -1 inside the tube, 0 on the wall, 1 beyond it.
template <WaveKind kind>
int classify(std::int32_t r1, std::int32_t r2, const TunnelSetup& setup)
{
    const std::int32_t n = wrap_add(wrap_mul(r1, r1), wrap_mul(r2, r2));
    if (n < 0 || setup.huge_amplitude) [[unlikely]]
        return compare_with_wall_wide(n, r1, r2, setup.period, setup.amplitude);
    return compare_with_wall(n, wave_term<kind>(r1, r2, setup.period, setup.amplitude));
}

// Every point's search, point by point (search_rays).
template <WaveKind kind>
void search_all(const TunnelSetup& setup)
{
    search_rays<tunnel_evaluations>(setup.focal_distance, [&setup](int i, std::int32_t z) {
        const std::int32_t X = divide(wrap_mul(point_x[i], z), setup.focal);
        const std::int32_t Y = divide(wrap_mul(point_y[i], z), setup.focal);
        const std::int32_t P = wrap_add(wrap_mul(X, setup.cos_a), wrap_mul(z, setup.sin_a)) >> 15;
        const std::int32_t R1 = wrap_sub(wrap_mul(P, setup.cos_b), wrap_mul(Y, setup.sin_b)) >> 15;
        const std::int32_t R2 = wrap_add(wrap_mul(P, setup.sin_b), wrap_mul(Y, setup.cos_b)) >> 15;
        const int side = classify<kind>(R1, R2, setup);
        if (side == 0) {
            const std::int32_t Q = wrap_sub(wrap_mul(z, setup.cos_a), wrap_mul(X, setup.sin_a)) >> 15;
            ray_grid[i] = {wrap_add(Q / 80, setup.texture_offset), R2 / 10, z};
        }
        return side;
    });
}

// The AVX2 search, eight points in step (search_lanes_avx2). The wall test
// works on the squared form (n against k^2 + k, in 32 bits for
// |amplitude| <= lanes_amplitude_limit) and the rational wave forms in
// double, four lanes at a time. A lane whose wave value lies near a
// half-integer, or whose sum of squares wrapped, is settled by the scalar
// test.
constexpr int lanes_amplitude_limit = 1 << 14;

template <WaveKind kind>
__attribute__((target("avx2"))) __m256d wave_sine4(__m256d c, __m256d s)
{
    const __m256d cc = _mm256_mul_pd(c, c), ss = _mm256_mul_pd(s, s);
    const __m256d n = _mm256_add_pd(cc, ss);
    const __m256d cs = _mm256_mul_pd(c, s);
    __m256d num, den;
    if constexpr (kind == WaveKind::double_angle) {
        num = _mm256_mul_pd(_mm256_set1_pd(2.0), cs);
        den = n;
    } else if constexpr (kind == WaveKind::quadruple_angle) {
        num = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(4.0), cs), _mm256_sub_pd(cc, ss));
        den = _mm256_mul_pd(n, n);
    } else {
        const __m256d n2 = _mm256_mul_pd(n, n);
        const __m256d cos4 = _mm256_add_pd(
            _mm256_sub_pd(_mm256_mul_pd(cc, cc), _mm256_mul_pd(_mm256_set1_pd(6.0), _mm256_mul_pd(cc, ss))),
            _mm256_mul_pd(ss, ss));
        num =
            _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(8.0), cs), _mm256_sub_pd(cc, ss)), cos4);
        den = _mm256_mul_pd(n2, n2);
    }
    // n = 0 only at r1 = r2 = 0, where the sine is 0 (num is 0 too).
    const __m256d zero = _mm256_setzero_pd();
    den = _mm256_blendv_pd(den, _mm256_set1_pd(1.0), _mm256_cmp_pd(den, zero, _CMP_EQ_OQ));
    return _mm256_div_pd(num, den);
}

// Rounded wave terms of four lanes, and a 4-bit mask of lanes near a tie.
template <WaveKind kind>
__attribute__((target("avx2"))) __m128i wave_terms4(__m128i r1, __m128i r2, __m256d scale, __m256d tie_limit,
                                                    int& near_tie)
{
    const __m256d y = _mm256_mul_pd(scale, wave_sine4<kind>(_mm256_cvtepi32_pd(r1), _mm256_cvtepi32_pd(r2)));
    const __m256d rounded = _mm256_round_pd(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d distance = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(y, rounded));
    near_tie = _mm256_movemask_pd(_mm256_cmp_pd(distance, tie_limit, _CMP_GT_OQ));
    return _mm256_cvtpd_epi32(rounded);
}

// s = round(sqrt(n)) <= k as n <= k^2 + k with k >= 0, for eight lanes.
__attribute__((target("avx2"))) __m256i root_at_most(__m256i n, __m256i k)
{
    const __m256i limit = _mm256_add_epi32(_mm256_mullo_epi32(k, k), k);
    const __m256i negative_k = _mm256_cmpgt_epi32(_mm256_setzero_si256(), k);
    return _mm256_andnot_si256(_mm256_or_si256(negative_k, _mm256_cmpgt_epi32(n, limit)),
                               _mm256_set1_epi32(-1));
}

// The tunnel test of eight points (see compare_with_wall): inside the tube,
// or within the wall's outer limit.
template <WaveKind kind>
struct TunnelSides {
    __m256i sa, ca, sb, cb, magic;
    __m128i shift;
    __m256d scale, tie_limit;
    const TunnelSetup* setup;

    __attribute__((target("avx2"), always_inline)) LaneSides operator()(__m256i x, __m256i y, __m256i z,
                                                                        __m256i done) const
    {
        const __m256i X = divide8(_mm256_mullo_epi32(x, z), magic, shift);
        const __m256i Y = divide8(_mm256_mullo_epi32(y, z), magic, shift);
        const __m256i P =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(X, ca), _mm256_mullo_epi32(z, sa)), 15);
        const __m256i R1 =
            _mm256_srai_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(P, cb), _mm256_mullo_epi32(Y, sb)), 15);
        const __m256i R2 =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(P, sb), _mm256_mullo_epi32(Y, cb)), 15);
        const __m256i n = _mm256_add_epi32(_mm256_mullo_epi32(R1, R1), _mm256_mullo_epi32(R2, R2));
        __m256i w = _mm256_setzero_si256();
        int special = _mm256_movemask_ps(_mm256_castsi256_ps(n));  // wrapped sums
        if constexpr (kind != WaveKind::none) {
            int tie_lo = 0, tie_hi = 0;
            const __m128i w_lo = wave_terms4<kind>(_mm256_castsi256_si128(R1), _mm256_castsi256_si128(R2),
                                                   scale, tie_limit, tie_lo);
            const __m128i w_hi = wave_terms4<kind>(_mm256_extracti128_si256(R1, 1),
                                                   _mm256_extracti128_si256(R2, 1), scale, tie_limit, tie_hi);
            w = _mm256_inserti128_si256(_mm256_castsi128_si256(w_lo), w_hi, 1);
            special |= tie_lo | (tie_hi << 4);
        }
        __m256i inside = root_at_most(n, _mm256_sub_epi32(_mm256_set1_epi32(inside_limit), w));
        __m256i wall = root_at_most(n, _mm256_sub_epi32(_mm256_set1_epi32(wall_limit), w));
        special &= ~_mm256_movemask_ps(_mm256_castsi256_ps(done));
        if (special != 0) [[unlikely]] {
            alignas(32) std::int32_t r1_lanes[8], r2_lanes[8], n_lanes[8], inside_lanes[8], wall_lanes[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(r1_lanes), R1);
            _mm256_store_si256(reinterpret_cast<__m256i*>(r2_lanes), R2);
            _mm256_store_si256(reinterpret_cast<__m256i*>(n_lanes), n);
            _mm256_store_si256(reinterpret_cast<__m256i*>(inside_lanes), inside);
            _mm256_store_si256(reinterpret_cast<__m256i*>(wall_lanes), wall);
            for (int l = 0; l < 8; ++l)
                if (special & (1 << l)) {
                    const int side = compare_with_wall_wide(n_lanes[l], r1_lanes[l], r2_lanes[l],
                                                            setup->period, setup->amplitude);
                    inside_lanes[l] = side < 0 ? -1 : 0;
                    wall_lanes[l] = side <= 0 ? -1 : 0;
                }
            inside = _mm256_load_si256(reinterpret_cast<const __m256i*>(inside_lanes));
            wall = _mm256_load_si256(reinterpret_cast<const __m256i*>(wall_lanes));
        }
        return {inside, wall};
    }
};

// The grid points first..last - 1 from their hits' depths.
void set_grid_points(const TunnelSetup& setup, int first, int last)
{
    for (int i = first; i < last; ++i) {
        const std::int32_t z = lane_hit_depth[i];
        if (z < 0) {
            ray_grid[i] = {0, 0, -1};
            continue;
        }
        const std::int32_t X = divide(wrap_mul(point_x[i], z), setup.focal);
        const std::int32_t Y = divide(wrap_mul(point_y[i], z), setup.focal);
        const std::int32_t P = wrap_add(wrap_mul(X, setup.cos_a), wrap_mul(z, setup.sin_a)) >> 15;
        const std::int32_t Q = wrap_sub(wrap_mul(z, setup.cos_a), wrap_mul(X, setup.sin_a)) >> 15;
        const std::int32_t R2 = wrap_add(wrap_mul(P, setup.sin_b), wrap_mul(Y, setup.cos_b)) >> 15;
        ray_grid[i] = {wrap_add(Q / 80, setup.texture_offset), R2 / 10, z};
    }
}

template <WaveKind kind>
struct TunnelSearch {
    const TunnelSetup* setup;
    TunnelSides<kind> sides;
};

// Part k of the search: its groups of eight points, then their grid points.
template <WaveKind kind>
__attribute__((target("avx2"))) void search_part_avx2(const void* job, int k)
{
    const TunnelSearch<kind>& search = *static_cast<const TunnelSearch<kind>*>(job);
    const TunnelSetup& setup = *search.setup;
    const int first = part_first_group(k), last = part_first_group(k + 1);
    search_lanes_avx2<tunnel_evaluations>(setup.focal_distance, search.sides, first, last);
    set_grid_points(setup, 8 * first, 8 * last < grid_points ? 8 * last : grid_points);
}

// Every point's search reads only the setup and writes only its own lanes
// and grid point, so the parts may run on several threads.
template <WaveKind kind>
__attribute__((target("avx2"))) void search_avx2(const TunnelSetup& setup)
{
    const double sign = setup.period < 0 ? -1.0 : 1.0;
    const double margin = 1e-9 + std::fabs(static_cast<double>(setup.amplitude)) * 1e-12;
    const TunnelSearch<kind> search{
        &setup,
        {_mm256_set1_epi32(setup.sin_a), _mm256_set1_epi32(setup.cos_a), _mm256_set1_epi32(setup.sin_b),
         _mm256_set1_epi32(setup.cos_b), _mm256_set1_epi32(static_cast<int>(setup.focal.magic)),
         _mm_cvtsi32_si128(setup.focal.shift), _mm256_set1_pd(static_cast<double>(setup.amplitude) * sign),
         _mm256_set1_pd(0.5 - margin), &setup}};
    run_parts(search_part_avx2<kind>, &search, search_parts);
}

// The same search in SSE4.1, four points in step (search_quads_sse41): the
// wave forms in double two lanes at a time, as exact as the AVX2 ones.
template <WaveKind kind>
__attribute__((target("sse4.1"))) __m128d wave_sine2(__m128d c, __m128d s)
{
    const __m128d cc = _mm_mul_pd(c, c), ss = _mm_mul_pd(s, s);
    const __m128d n = _mm_add_pd(cc, ss);
    const __m128d cs = _mm_mul_pd(c, s);
    __m128d num, den;
    if constexpr (kind == WaveKind::double_angle) {
        num = _mm_mul_pd(_mm_set1_pd(2.0), cs);
        den = n;
    } else if constexpr (kind == WaveKind::quadruple_angle) {
        num = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(4.0), cs), _mm_sub_pd(cc, ss));
        den = _mm_mul_pd(n, n);
    } else {
        const __m128d n2 = _mm_mul_pd(n, n);
        const __m128d cos4 =
            _mm_add_pd(_mm_sub_pd(_mm_mul_pd(cc, cc), _mm_mul_pd(_mm_set1_pd(6.0), _mm_mul_pd(cc, ss))),
                       _mm_mul_pd(ss, ss));
        num = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(8.0), cs), _mm_sub_pd(cc, ss)), cos4);
        den = _mm_mul_pd(n2, n2);
    }
    // n = 0 only at r1 = r2 = 0, where the sine is 0 (num is 0 too).
    den = _mm_blendv_pd(den, _mm_set1_pd(1.0), _mm_cmpeq_pd(den, _mm_setzero_pd()));
    return _mm_div_pd(num, den);
}

// Rounded wave terms of lanes 0 and 1 (in lanes 0 and 1), and a 2-bit mask
// of the lanes near a tie.
template <WaveKind kind>
__attribute__((target("sse4.1"))) __m128i wave_terms2(__m128i r1, __m128i r2, __m128d scale,
                                                      __m128d tie_limit, int& near_tie)
{
    const __m128d y = _mm_mul_pd(scale, wave_sine2<kind>(_mm_cvtepi32_pd(r1), _mm_cvtepi32_pd(r2)));
    const __m128d rounded = _mm_round_pd(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m128d distance = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(y, rounded));
    near_tie = _mm_movemask_pd(_mm_cmpgt_pd(distance, tie_limit));
    // The integers, |rounded| <= 2^14, as the low words of rounded + 1.5 * 2^52:
    // the sum is exact, and WebAssembly SIMD has no conversion that rounds.
    const __m128d shifted = _mm_add_pd(rounded, _mm_set1_pd(6755399441055744.0));
    return _mm_shuffle_epi32(_mm_castpd_si128(shifted), _MM_SHUFFLE(3, 1, 2, 0));
}

__attribute__((target("sse4.1"))) __m128i root_at_most4(__m128i n, __m128i k)
{
    const __m128i limit = _mm_add_epi32(_mm_mullo_epi32(k, k), k);
    const __m128i negative_k = _mm_cmpgt_epi32(_mm_setzero_si128(), k);
    return _mm_andnot_si128(_mm_or_si128(negative_k, _mm_cmpgt_epi32(n, limit)), _mm_set1_epi32(-1));
}

template <WaveKind kind>
struct TunnelQuadSides {
    __m128i sa, ca, sb, cb, magic, shift;
    __m128d scale, tie_limit;
    const TunnelSetup* setup;

    __attribute__((target("sse4.1"), always_inline)) QuadSides operator()(__m128i x, __m128i y, __m128i z,
                                                                          __m128i done) const
    {
        const __m128i X = divide4(_mm_mullo_epi32(x, z), magic, shift);
        const __m128i Y = divide4(_mm_mullo_epi32(y, z), magic, shift);
        const __m128i P = _mm_srai_epi32(_mm_add_epi32(_mm_mullo_epi32(X, ca), _mm_mullo_epi32(z, sa)), 15);
        const __m128i R1 = _mm_srai_epi32(_mm_sub_epi32(_mm_mullo_epi32(P, cb), _mm_mullo_epi32(Y, sb)), 15);
        const __m128i R2 = _mm_srai_epi32(_mm_add_epi32(_mm_mullo_epi32(P, sb), _mm_mullo_epi32(Y, cb)), 15);
        const __m128i n = _mm_add_epi32(_mm_mullo_epi32(R1, R1), _mm_mullo_epi32(R2, R2));
        __m128i w = _mm_setzero_si128();
        int special = _mm_movemask_ps(_mm_castsi128_ps(n));  // wrapped sums
        if constexpr (kind != WaveKind::none) {
            int tie_lo = 0, tie_hi = 0;
            const __m128i w_lo = wave_terms2<kind>(R1, R2, scale, tie_limit, tie_lo);
            const __m128i w_hi = wave_terms2<kind>(_mm_unpackhi_epi64(R1, R1), _mm_unpackhi_epi64(R2, R2),
                                                   scale, tie_limit, tie_hi);
            w = _mm_unpacklo_epi64(w_lo, w_hi);
            special |= tie_lo | (tie_hi << 2);
        }
        __m128i inside = root_at_most4(n, _mm_sub_epi32(_mm_set1_epi32(inside_limit), w));
        __m128i wall = root_at_most4(n, _mm_sub_epi32(_mm_set1_epi32(wall_limit), w));
        special &= ~_mm_movemask_ps(_mm_castsi128_ps(done));
        if (special != 0) [[unlikely]] {
            alignas(16) std::int32_t r1_lanes[4], r2_lanes[4], n_lanes[4], inside_lanes[4], wall_lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(r1_lanes), R1);
            _mm_store_si128(reinterpret_cast<__m128i*>(r2_lanes), R2);
            _mm_store_si128(reinterpret_cast<__m128i*>(n_lanes), n);
            _mm_store_si128(reinterpret_cast<__m128i*>(inside_lanes), inside);
            _mm_store_si128(reinterpret_cast<__m128i*>(wall_lanes), wall);
            for (int l = 0; l < 4; ++l)
                if (special & (1 << l)) {
                    const int side = compare_with_wall_wide(n_lanes[l], r1_lanes[l], r2_lanes[l],
                                                            setup->period, setup->amplitude);
                    inside_lanes[l] = side < 0 ? -1 : 0;
                    wall_lanes[l] = side <= 0 ? -1 : 0;
                }
            inside = _mm_load_si128(reinterpret_cast<const __m128i*>(inside_lanes));
            wall = _mm_load_si128(reinterpret_cast<const __m128i*>(wall_lanes));
        }
        return {inside, wall};
    }
};

template <WaveKind kind>
struct TunnelQuadSearch {
    const TunnelSetup* setup;
    TunnelQuadSides<kind> sides;
};

template <WaveKind kind>
__attribute__((target("sse4.1"))) void search_part_sse41(const void* job, int k)
{
    const TunnelQuadSearch<kind>& search = *static_cast<const TunnelQuadSearch<kind>*>(job);
    const int first = part_first_quad(k), last = part_first_quad(k + 1);
    search_quads_sse41<tunnel_evaluations>(search.setup->focal_distance, search.sides, first, last);
    set_grid_points(*search.setup, 4 * first, 4 * last < grid_points ? 4 * last : grid_points);
}

template <WaveKind kind>
__attribute__((target("sse4.1"))) void search_sse41(const TunnelSetup& setup)
{
    const double sign = setup.period < 0 ? -1.0 : 1.0;
    const double margin = 1e-9 + std::fabs(static_cast<double>(setup.amplitude)) * 1e-12;
    const TunnelQuadSearch<kind> search{
        &setup,
        {_mm_set1_epi32(setup.sin_a), _mm_set1_epi32(setup.cos_a), _mm_set1_epi32(setup.sin_b),
         _mm_set1_epi32(setup.cos_b), _mm_set1_epi32(static_cast<int>(setup.focal.magic)),
         _mm_cvtsi32_si128(setup.focal.shift), _mm_set1_pd(static_cast<double>(setup.amplitude) * sign),
         _mm_set1_pd(0.5 - margin), &setup}};
    run_parts(search_part_sse41<kind>, &search, search_parts);
}

}  // namespace

std::int32_t tunnel_wave_term(std::int32_t r1, std::int32_t r2, int period, int amplitude)
{
    if (amplitude > huge_amplitude_limit || amplitude < -huge_amplitude_limit)
        return tunnel_wave_term_reference(r1, r2, period, amplitude);
    switch (wave_kind(period, amplitude)) {
        case WaveKind::none:
            return 0;
        case WaveKind::double_angle:
            return wave_term<WaveKind::double_angle>(r1, r2, period, amplitude);
        case WaveKind::quadruple_angle:
            return wave_term<WaveKind::quadruple_angle>(r1, r2, period, amplitude);
        case WaveKind::octuple_angle:
            return wave_term<WaveKind::octuple_angle>(r1, r2, period, amplitude);
        case WaveKind::general:
            break;
    }
    return wave_term<WaveKind::general>(r1, r2, period, amplitude);
}

namespace {

TunnelSetup tunnel_setup(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                         int texture_offset)
{
    return {sine[yaw],
            sine[yaw + 16384],
            sine[roll],
            sine[roll + 16384],
            make_divisor(focal),
            focal,
            period,
            amplitude,
            texture_offset,
            amplitude > huge_amplitude_limit || amplitude < -huge_amplitude_limit};
}

// The scalar searches, where AVX2 is missing or does not apply.
void search_scalar(const TunnelSetup& setup)
{
    switch (wave_kind(setup.period, setup.amplitude)) {
        case WaveKind::none:
            search_all<WaveKind::none>(setup);
            break;
        case WaveKind::double_angle:
            search_all<WaveKind::double_angle>(setup);
            break;
        case WaveKind::quadruple_angle:
            search_all<WaveKind::quadruple_angle>(setup);
            break;
        case WaveKind::octuple_angle:
            search_all<WaveKind::octuple_angle>(setup);
            break;
        case WaveKind::general:
            search_all<WaveKind::general>(setup);
            break;
    }
}

}  // namespace

void cast_tunnel_points(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                        int texture_offset)
{
    const TunnelSetup setup = tunnel_setup(yaw, roll, focal, sine, period, amplitude, texture_offset);
    const WaveKind kind = wave_kind(period, amplitude);
    const bool wide = may_use(InstructionSet::avx2);
    if ((!wide && !may_use(InstructionSet::sse41)) || kind == WaveKind::general ||
        amplitude > lanes_amplitude_limit || amplitude < -lanes_amplitude_limit) {
        search_scalar(setup);
        return;
    }
    switch (kind) {
        case WaveKind::none:
            wide ? search_avx2<WaveKind::none>(setup) : search_sse41<WaveKind::none>(setup);
            break;
        case WaveKind::double_angle:
            wide ? search_avx2<WaveKind::double_angle>(setup) : search_sse41<WaveKind::double_angle>(setup);
            break;
        case WaveKind::quadruple_angle:
            wide ? search_avx2<WaveKind::quadruple_angle>(setup)
                 : search_sse41<WaveKind::quadruple_angle>(setup);
            break;
        case WaveKind::octuple_angle:
            wide ? search_avx2<WaveKind::octuple_angle>(setup) : search_sse41<WaveKind::octuple_angle>(setup);
            break;
        case WaveKind::general:
            break;
    }
}

void cast_tunnel(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                 int texture_offset, Pixel* dst, const Pixel* tex)
{
    cast_tunnel_points(yaw, roll, focal, sine, period, amplitude, texture_offset);
    draw_ray_grid(dst, tex);
}
