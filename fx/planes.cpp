// The plane ray-caster: a bisection along one ray per grid point for a floor
// or ceiling, then the shared drawing pass. Integer arithmetic only.
#include "fx/planes.h"

#include <immintrin.h>

#include <cstdint>

#include "fx/instruction_sets.h"
#include "fx/ray_grid.h"

namespace {

constexpr int planes_evaluations = 12;

alignas(32) std::int32_t hit_depth[lane_count];

// The searches of eight points in step, every lane doing every round until
// all eight have hit; a lane's hit depth is kept in hit_depth (-1: none).
__attribute__((target("avx2"))) void search_planes_avx2(std::int32_t sin_a, std::int32_t cos_a,
                                                        std::int32_t sin_b, std::int32_t cos_b,
                                                        Divisor divisor, std::int32_t focal)
{
    const __m256i sa = _mm256_set1_epi32(sin_a), ca = _mm256_set1_epi32(cos_a);
    const __m256i sb = _mm256_set1_epi32(sin_b), cb = _mm256_set1_epi32(cos_b);
    const __m256i magic = _mm256_set1_epi32(static_cast<int>(divisor.magic));
    const __m128i shift = _mm_cvtsi32_si128(divisor.shift);
    const __m256i below_between = _mm256_set1_epi32(-1024), above_between = _mm256_set1_epi32(1024);
    const __m256i below_band = _mm256_set1_epi32(-1041), above_band = _mm256_set1_epi32(1041);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int g = 0; g < lane_groups; ++g) {
        const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_offsets.x + 8 * g));
        const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_offsets.y + 8 * g));
        __m256i near = _mm256_set1_epi32(focal), far = _mm256_set1_epi32(grid_far_depth);
        __m256i mid = _mm256_set1_epi32((focal + grid_far_depth) >> 1);
        __m256i found = _mm256_set1_epi32(-1);
        // Idle lanes past the last point count as done from the start.
        __m256i done = _mm256_cmpgt_epi32(_mm256_add_epi32(lane, _mm256_set1_epi32(8 * g)),
                                          _mm256_set1_epi32(grid_points - 1));
        for (int round = 0; round < planes_evaluations; ++round) {
            const __m256i X = divide8(_mm256_mullo_epi32(x, mid), magic, shift);
            const __m256i Y = divide8(_mm256_mullo_epi32(y, mid), magic, shift);
            const __m256i P = _mm256_srai_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(mid, sa), _mm256_mullo_epi32(X, ca)), 15);
            const __m256i S =
                _mm256_srai_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(P, sb), _mm256_mullo_epi32(Y, cb)), 15);
            const __m256i between =
                _mm256_and_si256(_mm256_cmpgt_epi32(S, below_between), _mm256_cmpgt_epi32(above_between, S));
            const __m256i band =
                _mm256_and_si256(_mm256_cmpgt_epi32(S, below_band), _mm256_cmpgt_epi32(above_band, S));
            const __m256i hit = _mm256_andnot_si256(done, _mm256_andnot_si256(between, band));
            found = _mm256_blendv_epi8(found, mid, hit);
            done = _mm256_or_si256(done, hit);
            if (_mm256_movemask_epi8(done) == -1) break;
            const __m256i new_near = _mm256_blendv_epi8(near, mid, between);
            far = _mm256_blendv_epi8(mid, far, between);
            near = new_near;
            mid = _mm256_srai_epi32(_mm256_add_epi32(near, far), 1);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(hit_depth + 8 * g), found);
    }
}

// One point's u and v from the depth of its hit.
GridPoint planes_hit(int i, std::int32_t z, std::int32_t sin_a, std::int32_t cos_a, std::int32_t sin_b,
                     std::int32_t cos_b, Divisor divisor, int texture_offset)
{
    const std::int32_t X = divide(wrap_mul(point_x[i], z), divisor);
    const std::int32_t Y = divide(wrap_mul(point_y[i], z), divisor);
    const std::int32_t P = wrap_add(wrap_mul(z, sin_a), wrap_mul(X, cos_a)) >> 15;
    const std::int32_t Q = wrap_sub(wrap_mul(z, cos_a), wrap_mul(X, sin_a)) >> 15;
    const std::int32_t R = wrap_add(wrap_mul(P, cos_b), wrap_mul(Y, sin_b)) >> 15;
    return {wrap_add(Q / 80, texture_offset), R / 20, z};
}

// The scalar searches, where AVX2 is missing.
void search_planes_scalar(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset)
{
    const std::int32_t sin_a = sine[yaw], cos_a = sine[yaw + 16384];
    const std::int32_t sin_b = sine[roll], cos_b = sine[roll + 16384];
    const Divisor divisor = make_divisor(focal);
    int active_count = begin_ray_searches(focal);
    for (int round = 0; round < planes_evaluations; ++round) {
        int kept = 0;
        for (int a = 0; a < active_count; ++a) {
            const int i = ray_active[a];
            const std::int32_t x = point_x[i], y = point_y[i];
            const std::int32_t z = ray_mid[i];
            const std::int32_t X = divide(wrap_mul(x, z), divisor);
            const std::int32_t Y = divide(wrap_mul(y, z), divisor);
            const std::int32_t P = wrap_add(wrap_mul(z, sin_a), wrap_mul(X, cos_a)) >> 15;
            const std::int32_t S = wrap_sub(wrap_mul(P, sin_b), wrap_mul(Y, cos_b)) >> 15;
            const std::uint32_t from_below = static_cast<std::uint32_t>(S) + 1040u;
            const bool between = from_below - 17u <= 2046u;  // |S| <= 1023
            if (from_below <= 2080u && !between) {           // 1024 <= |S| <= 1040
                const std::int32_t Q = wrap_sub(wrap_mul(z, cos_a), wrap_mul(X, sin_a)) >> 15;
                const std::int32_t R = wrap_add(wrap_mul(P, cos_b), wrap_mul(Y, sin_b)) >> 15;
                ray_grid[i] = {wrap_add(Q / 80, texture_offset), R / 20, z};
                continue;
            }
            continue_ray_search(i, z, -static_cast<std::int32_t>(between), &kept);
        }
        active_count = kept;
    }
    end_ray_searches(active_count);
}

}  // namespace

void cast_planes_points(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset)
{
    if (!may_use(InstructionSet::avx2)) {
        search_planes_scalar(roll, yaw, focal, sine, texture_offset);
        return;
    }
    const std::int32_t sin_a = sine[yaw], cos_a = sine[yaw + 16384];
    const std::int32_t sin_b = sine[roll], cos_b = sine[roll + 16384];
    const Divisor divisor = make_divisor(focal);
    search_planes_avx2(sin_a, cos_a, sin_b, cos_b, divisor, focal);
    for (int i = 0; i < grid_points; ++i)
        ray_grid[i] = hit_depth[i] < 0
                          ? GridPoint{0, 0, -1}
                          : planes_hit(i, hit_depth[i], sin_a, cos_a, sin_b, cos_b, divisor, texture_offset);
}

void cast_planes(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset, Pixel* dst,
                 const Pixel* tex)
{
    cast_planes_points(roll, yaw, focal, sine, texture_offset);
    draw_ray_grid(dst, tex);
}
