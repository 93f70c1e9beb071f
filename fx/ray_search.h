// The bisection both ray-casters run along each grid point's ray, from the
// focal distance to the far depth: a point moves out while it is inside
// the surface, in while it is beyond, and stops on it. Two skeletons: the
// scalar one keeps a bracket per point and the list of points still
// searching; the AVX2 one takes eight points in step.
#pragma once

#include <immintrin.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <cstdint>

#include "fx/ray_grid.h"

// The next bracket of a bisection step that did not hit: a mask of all ones
// for "inside" (the depth moves out), zero for "beyond" (it moves in).
struct Bracket {
    std::int32_t near, far, mid;
};
inline Bracket next_bracket(std::int32_t near, std::int32_t far, std::int32_t mid, std::int32_t inside_mask)
{
    const std::int32_t new_near = near ^ ((near ^ mid) & inside_mask);
    const std::int32_t new_far = mid ^ ((mid ^ far) & inside_mask);
    return {new_near, new_far, (new_near + new_far) >> 1};
}

// The scalar searches: one bracket per grid point and the list of points
// still searching. All points advance together, one evaluation each per
// round, so the evaluations of different points overlap.
extern std::int32_t ray_near[grid_points], ray_far[grid_points], ray_mid[grid_points];
extern std::uint16_t ray_active[grid_points];

// Starts every point's search between focal and the far depth; returns the
// number of points searching.
int begin_ray_searches(std::int32_t focal);
// Point i missed at depth z: narrows its bracket (inside_mask as for
// next_bracket) and keeps it in the list at position *kept.
inline void continue_ray_search(int i, std::int32_t z, std::int32_t inside_mask, int* kept)
{
    const Bracket next = next_bracket(ray_near[i], ray_far[i], z, inside_mask);
    ray_near[i] = next.near;
    ray_far[i] = next.far;
    ray_mid[i] = next.mid;
    ray_active[(*kept)++] = static_cast<std::uint16_t>(i);
}
// The points still searching after the last round have no hit.
void end_ray_searches(int active_count);

// The scalar searches, at most `rounds` rounds. side(i, z) tests point i at
// depth z: -1 inside the surface (the depth moves out), 1 beyond it, 0 on
// it, where side has written the point's ray_grid entry itself.
template <int rounds, typename Side>
inline void search_rays(std::int32_t focal, const Side& side)
{
    int active_count = begin_ray_searches(focal);
    for (int round = 0; round < rounds; ++round) {
        int kept = 0;
        for (int a = 0; a < active_count; ++a) {
            const int i = ray_active[a];
            const std::int32_t z = ray_mid[i];
            const int s = side(i, z);
            if (s != 0) continue_ray_search(i, z, s < 0 ? -1 : 0, &kept);
        }
        active_count = kept;
    }
    end_ray_searches(active_count);
}

// Eight points per AVX2 vector: the grid's 693 and three idle lanes.
constexpr int lane_groups = (grid_points + 7) / 8;
constexpr int lane_count = lane_groups * 8;

struct LaneOffsets {
    alignas(32) std::int32_t x[lane_count];
    alignas(32) std::int32_t y[lane_count];
};
constexpr LaneOffsets make_lane_offsets()
{
    LaneOffsets o{};
    for (int i = 0; i < grid_points; ++i) {
        o.x[i] = point_x[i];
        o.y[i] = point_y[i];
    }
    return o;
}
inline constexpr LaneOffsets lane_offsets = make_lane_offsets();

// The groups of a search split into parts (each a range of whole groups) to
// run side by side (fx/worker_pool.h).
constexpr int search_parts = 8;
constexpr int part_first_group(int k)
{
    return k * lane_groups / search_parts;
}

// The depth of each point's hit after search_lanes_avx2 or search_quads_sse41
// (-1: none).
alignas(32) extern std::int32_t lane_hit_depth[lane_count];

// What a caster's surface test says of eight points at their depths, all
// ones per lane: inside the surface (the depth moves out), and within it
// (a hit unless also inside).
struct LaneSides {
    __m256i inside, within;
};

// The AVX2 searches: eight points in step, every lane doing every round
// until all eight have hit, at most `rounds` rounds, for the groups of eight
// points first..last - 1. sides(x, y, z, done) tests eight points looking
// through screen offsets (x, y) at depth z; done marks the lanes that need
// no answer (hit already, or idle).
template <int rounds, typename Sides>
__attribute__((target("avx2"))) inline void search_lanes_avx2(std::int32_t focal, const Sides& sides,
                                                              int first, int last)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int g = first; g < last; ++g) {
        const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_offsets.x + 8 * g));
        const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_offsets.y + 8 * g));
        __m256i near = _mm256_set1_epi32(focal), far = _mm256_set1_epi32(grid_far_depth);
        __m256i mid = _mm256_set1_epi32((focal + grid_far_depth) >> 1);
        __m256i found = _mm256_set1_epi32(-1);
        // Idle lanes past the last point count as done from the start.
        __m256i done = _mm256_cmpgt_epi32(_mm256_add_epi32(lane, _mm256_set1_epi32(8 * g)),
                                          _mm256_set1_epi32(grid_points - 1));
        for (int round = 0; round < rounds; ++round) {
            const LaneSides side = sides(x, y, mid, done);
            const __m256i hit = _mm256_andnot_si256(done, _mm256_andnot_si256(side.inside, side.within));
            found = _mm256_blendv_epi8(found, mid, hit);
            done = _mm256_or_si256(done, hit);
            if (_mm256_movemask_epi8(done) == -1) break;
            const __m256i new_near = _mm256_blendv_epi8(near, mid, side.inside);
            far = _mm256_blendv_epi8(mid, far, side.inside);
            near = new_near;
            mid = _mm256_srai_epi32(_mm256_add_epi32(near, far), 1);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(lane_hit_depth + 8 * g), found);
    }
}

// The same in SSE4.1 (as WebAssembly SIMD gives it), four points in step,
// for the groups of four points first..last - 1.
constexpr int quad_groups = (grid_points + 3) / 4;
constexpr int part_first_quad(int k)
{
    return 2 * part_first_group(k);
}

struct QuadSides {
    __m128i inside, within;
};

// a where mask is all ones, else b: the masks here are whole lanes, which
// WebAssembly selects bit by bit without first spreading each byte's sign.
__attribute__((target("sse4.1"), always_inline)) inline __m128i select_lanes(__m128i mask, __m128i a,
                                                                             __m128i b)
{
#ifdef __wasm_simd128__
    return static_cast<__m128i>(
        wasm_v128_bitselect(static_cast<v128_t>(a), static_cast<v128_t>(b), static_cast<v128_t>(mask)));
#else
    return _mm_blendv_epi8(b, a, mask);
#endif
}

template <int rounds, typename Sides>
__attribute__((target("sse4.1"))) inline void search_quads_sse41(std::int32_t focal, const Sides& sides,
                                                                 int first, int last)
{
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    for (int g = first; g < last; ++g) {
        const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(lane_offsets.x + 4 * g));
        const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(lane_offsets.y + 4 * g));
        __m128i near = _mm_set1_epi32(focal), far = _mm_set1_epi32(grid_far_depth);
        __m128i mid = _mm_set1_epi32((focal + grid_far_depth) >> 1);
        __m128i found = _mm_set1_epi32(-1);
        __m128i done =
            _mm_cmpgt_epi32(_mm_add_epi32(lane, _mm_set1_epi32(4 * g)), _mm_set1_epi32(grid_points - 1));
        for (int round = 0; round < rounds; ++round) {
            const QuadSides side = sides(x, y, mid, done);
            const __m128i hit = _mm_andnot_si128(done, _mm_andnot_si128(side.inside, side.within));
            found = select_lanes(hit, mid, found);
            done = _mm_or_si128(done, hit);
            if (_mm_movemask_epi8(done) == 0xFFFF) break;
            const __m128i new_near = select_lanes(side.inside, mid, near);
            far = select_lanes(side.inside, far, mid);
            near = new_near;
            mid = _mm_srai_epi32(_mm_add_epi32(near, far), 1);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(lane_hit_depth + 4 * g), found);
    }
}
