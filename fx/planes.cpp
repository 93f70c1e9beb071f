// The plane ray-caster: a bisection along one ray per grid point for a floor
// or ceiling, then the shared drawing pass. Integer arithmetic only.
#include "fx/planes.h"

#include <immintrin.h>

#include <cstdint>

#include "fx/divisor.h"
#include "fx/instruction_sets.h"
#include "fx/ray_grid.h"
#include "fx/ray_search.h"
#include "fx/worker_pool.h"
#include "fx/wrap_arithmetic.h"

namespace {

// Finds, for each grid point, the depth at which its ray meets one of two parallel planes, and
// turns that depth into texture coordinates. The vector paths split the points into parts that
// bisect into lane_hit_depth, then compute u and v from the stored depths; the scalar path writes
// ray_grid at the moment of a hit. Drawing comes last, since it reads the finished grid and zeroes
// it. The paths must agree value for value, so a change to one path's formulas or limits has to be
// made in the others too.
constexpr int planes_evaluations = 12;

// The plane test of eight points: S, the height across the view, within
// 1023 of 0 is between the planes (inside), within 1040 on one of them.
struct PlanesSides {
    __m256i sa, ca, sb, cb, magic;
    __m128i shift;

    // The unnamed last argument marks finished lanes; it can be ignored because search_lanes_avx2
    // removes those lanes from the hits itself.
    __attribute__((target("avx2"), always_inline)) LaneSides operator()(__m256i x, __m256i y, __m256i z,
                                                                        __m256i) const
    {
        const __m256i X = divide8(_mm256_mullo_epi32(x, z), magic, shift);
        const __m256i Y = divide8(_mm256_mullo_epi32(y, z), magic, shift);
        // Only S decides the side, so Q and R are left to planes_hit. The products keep their low
        // 32 bits, matching the wrapping scalar arithmetic.
        const __m256i P =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(z, sa), _mm256_mullo_epi32(X, ca)), 15);
        const __m256i S =
            _mm256_srai_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(P, sb), _mm256_mullo_epi32(Y, cb)), 15);
        // The compares are strict, so each limit lies one outside its range. A hit is band without
        // between: S = -1030 sets band alone, while S = 500 sets both and sends the depth
        // outwards.
        const __m256i between = _mm256_and_si256(_mm256_cmpgt_epi32(S, _mm256_set1_epi32(-1024)),
                                                 _mm256_cmpgt_epi32(_mm256_set1_epi32(1024), S));
        const __m256i band = _mm256_and_si256(_mm256_cmpgt_epi32(S, _mm256_set1_epi32(-1041)),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(1041), S));
        return {between, band};
    }
};

// One point's u and v from the depth of its hit.
GridPoint planes_hit(int i, std::int32_t z, std::int32_t sin_a, std::int32_t cos_a, std::int32_t sin_b,
                     std::int32_t cos_b, Divisor divisor, int texture_offset)
{
    const std::int32_t X = divide(wrap_mul(point_x[i], z), divisor);
    const std::int32_t Y = divide(wrap_mul(point_y[i], z), divisor);
    const std::int32_t P = wrap_add(wrap_mul(z, sin_a), wrap_mul(X, cos_a)) >> 15;
    const std::int32_t Q = wrap_sub(wrap_mul(z, cos_a), wrap_mul(X, sin_a)) >> 15;
    const std::int32_t R = wrap_add(wrap_mul(P, cos_b), wrap_mul(Y, sin_b)) >> 15;
    // These divisions truncate toward zero, while the shifts above round down. With Q = 1650, R =
    // -50 and an offset of 5, u is 25 and v is -2.
    return {wrap_add(Q / 80, texture_offset), R / 20, z};
}

// The same test of four points, in SSE4.1.
struct PlanesQuadSides {
    __m128i sa, ca, sb, cb, magic, shift;

    __attribute__((target("sse4.1"), always_inline)) QuadSides operator()(__m128i x, __m128i y, __m128i z,
                                                                          __m128i) const
    {
        const __m128i X = divide4(_mm_mullo_epi32(x, z), magic, shift);
        const __m128i Y = divide4(_mm_mullo_epi32(y, z), magic, shift);
        const __m128i P = _mm_srai_epi32(_mm_add_epi32(_mm_mullo_epi32(z, sa), _mm_mullo_epi32(X, ca)), 15);
        const __m128i S = _mm_srai_epi32(_mm_sub_epi32(_mm_mullo_epi32(P, sb), _mm_mullo_epi32(Y, cb)), 15);
        const __m128i between = _mm_and_si128(_mm_cmpgt_epi32(S, _mm_set1_epi32(-1024)),
                                              _mm_cmpgt_epi32(_mm_set1_epi32(1024), S));
        const __m128i band = _mm_and_si128(_mm_cmpgt_epi32(S, _mm_set1_epi32(-1041)),
                                           _mm_cmpgt_epi32(_mm_set1_epi32(1041), S));
        return {between, band};
    }
};

// Filled once by cast_planes_points and only read by the parts, so they can share it without
// locking.
struct PlanesSearch {
    std::int32_t sin_a, cos_a, sin_b, cos_b;
    Divisor divisor;
    std::int32_t focal;
    int texture_offset;
};

// The grid points first..last - 1 from their hits' depths.
void set_grid_points(const PlanesSearch& s, int first, int last)
{
    // A negative depth means that no round hit; the point then gets depth -1, which keeps a miss
    // distinct from a hit.
    for (int i = first; i < last; ++i)
        ray_grid[i] = lane_hit_depth[i] < 0 ? GridPoint{0, 0, -1}
                                            : planes_hit(i, lane_hit_depth[i], s.sin_a, s.cos_a, s.sin_b,
                                                         s.cos_b, s.divisor, s.texture_offset);
}

// Part k of the search: its groups of eight points, then their grid points.
// Each point reads only the search and writes only its own lanes and grid
// point, so the parts may run on several threads.
__attribute__((target("avx2"))) void search_part_avx2(const void* job, int k)
{
    const PlanesSearch& s = *static_cast<const PlanesSearch*>(job);
    const PlanesSides sides{_mm256_set1_epi32(s.sin_a),
                            _mm256_set1_epi32(s.cos_a),
                            _mm256_set1_epi32(s.sin_b),
                            _mm256_set1_epi32(s.cos_b),
                            _mm256_set1_epi32(static_cast<int>(s.divisor.magic)),
                            _mm_cvtsi32_si128(s.divisor.shift)};
    // Each part ends where the next begins, so no group is skipped or done twice: of the 87
    // groups, part 0 takes 0 to 9 and part 7 takes 76 to 86.
    const int first = part_first_group(k), last = part_first_group(k + 1);
    search_lanes_avx2<planes_evaluations>(s.focal, sides, first, last);
    // The last group would end at point 696, so the end is cut to 693 to keep the three idle lanes
    // from writing past ray_grid.
    set_grid_points(s, 8 * first, 8 * last < grid_points ? 8 * last : grid_points);
}

// The same four points at a time.
__attribute__((target("sse4.1"))) void search_part_sse41(const void* job, int k)
{
    const PlanesSearch& s = *static_cast<const PlanesSearch*>(job);
    const PlanesQuadSides sides{_mm_set1_epi32(s.sin_a),
                                _mm_set1_epi32(s.cos_a),
                                _mm_set1_epi32(s.sin_b),
                                _mm_set1_epi32(s.cos_b),
                                _mm_set1_epi32(static_cast<int>(s.divisor.magic)),
                                _mm_cvtsi32_si128(s.divisor.shift)};
    const int first = part_first_quad(k), last = part_first_quad(k + 1);
    search_quads_sse41<planes_evaluations>(s.focal, sides, first, last);
    set_grid_points(s, 4 * first, 4 * last < grid_points ? 4 * last : grid_points);
}

// The searches point by point (search_rays), where neither AVX2 nor SSE4.1 is there.
void search_planes_scalar(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset)
{
    // The cosine is the sine read 16384 entries further on, so the table must reach that far
    // beyond the largest angle passed in.
    const std::int32_t sin_a = sine[yaw], cos_a = sine[yaw + 16384];
    const std::int32_t sin_b = sine[roll], cos_b = sine[roll + 16384];
    const Divisor divisor = make_divisor(focal);
    search_rays<planes_evaluations>(focal, [&](int i, std::int32_t z) {
        const std::int32_t X = divide(wrap_mul(point_x[i], z), divisor);
        const std::int32_t Y = divide(wrap_mul(point_y[i], z), divisor);
        const std::int32_t P = wrap_add(wrap_mul(z, sin_a), wrap_mul(X, cos_a)) >> 15;
        const std::int32_t S = wrap_sub(wrap_mul(P, sin_b), wrap_mul(Y, cos_b)) >> 15;
        // One unsigned compare checks both ends of a range: S = -1040 gives 0 and S = 1040 gives
        // 2080, while S = -1041 wraps to a huge value and fails. Taking off 17 moves the lower end
        // to -1023.
        const std::uint32_t from_below = static_cast<std::uint32_t>(S) + 1040u;
        const bool between = from_below - 17u <= 2046u;  // |S| <= 1023
        if (from_below <= 2080u && !between) {           // 1024 <= |S| <= 1040: on a plane
            const std::int32_t Q = wrap_sub(wrap_mul(z, cos_a), wrap_mul(X, sin_a)) >> 15;
            const std::int32_t R = wrap_add(wrap_mul(P, cos_b), wrap_mul(Y, sin_b)) >> 15;
            ray_grid[i] = {wrap_add(Q / 80, texture_offset), R / 20, z};
            return 0;
        }
        return between ? -1 : 1;
    });
}

}  // namespace

void cast_planes_points(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset)
{
    const bool wide = may_use(InstructionSet::avx2);
    if (!wide && !may_use(InstructionSet::sse41)) {
        search_planes_scalar(roll, yaw, focal, sine, texture_offset);
        return;
    }
    const std::int32_t sin_a = sine[yaw], cos_a = sine[yaw + 16384];
    const std::int32_t sin_b = sine[roll], cos_b = sine[roll + 16384];
    const Divisor divisor = make_divisor(focal);
    // The parts receive a pointer to this local, so they must all have finished before the
    // function returns.
    const PlanesSearch search{sin_a, cos_a, sin_b, cos_b, divisor, focal, texture_offset};
    run_parts(wide ? search_part_avx2 : search_part_sse41, &search, search_parts);
}

void cast_planes(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset, Pixel* dst,
                 const Pixel* tex)
{
    cast_planes_points(roll, yaw, focal, sine, texture_offset);
    draw_ray_grid(dst, tex);
}
