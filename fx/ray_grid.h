// The 33 x 21 grid of ray-cast points shared by the tunnel and the plane
// casters, and its drawing pass.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "fx/grid_cell.h"
#include "fx/image.h"

constexpr int grid_rows = 21;
constexpr int grid_columns = 33;
constexpr int grid_points = grid_rows * grid_columns;  // 693
constexpr int grid_far_depth = 32768;                  // far end of every search

// Point (r, c) is at r * grid_columns + c; it looks through screen offset
// (grid_x(c), grid_y(r)) from the centre. All zero between calls.
extern GridPoint ray_grid[grid_points];

constexpr int grid_x(int c)
{
    return -160 + 10 * c;
}
constexpr int grid_y(int r)
{
    return -100 + 10 * r;
}

// The screen offsets of every point, by point index.
struct GridOffsets {
    std::int32_t x[grid_points];
    std::int32_t y[grid_points];
};
constexpr GridOffsets make_grid_offsets()
{
    GridOffsets o{};
    for (int i = 0; i < grid_points; ++i) {
        o.x[i] = grid_x(i % grid_columns);
        o.y[i] = grid_y(i / grid_columns);
    }
    return o;
}
inline constexpr GridOffsets grid_offsets = make_grid_offsets();
inline constexpr const std::int32_t* point_x = grid_offsets.x;
inline constexpr const std::int32_t* point_y = grid_offsets.y;

// The 640 cells between the points into dst, then the grid back to zero.
void draw_ray_grid(Pixel* dst, const Pixel* tex);

// 32-bit two's-complement arithmetic that wraps, written without signed
// overflow.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_sub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_mul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t shl16(std::int32_t a)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << 16);
}

// Signed 32-bit division, truncating toward zero, by a divisor fixed for a
// whole call (1..2^31-1), as one 64-bit product and a shift.
struct Divisor {
    std::uint64_t magic;
    int shift;
};
Divisor make_divisor(std::int32_t d);
inline std::int32_t divide(std::int32_t n, Divisor d)
{
    // Branch-free: the signs of the points' products are mixed and unpredictable.
    const std::uint32_t sign = static_cast<std::uint32_t>(n >> 31);  // 0 or all ones
    const std::uint32_t magnitude = (static_cast<std::uint32_t>(n) ^ sign) - sign;
    const std::uint32_t q = static_cast<std::uint32_t>((std::uint64_t{magnitude} * d.magic) >> d.shift);
    return static_cast<std::int32_t>((q ^ sign) - sign);
}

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

// The scalar searches of both casters: one bracket per grid point and the
// list of points still searching. All points advance together, one
// evaluation each per round, so the evaluations of different points overlap.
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

// divide() for eight lanes: the 64-bit products of the magnitudes by the
// magic (below 2^32), even and odd lanes apart.
__attribute__((target("avx2"))) inline __m256i divide8(__m256i n, __m256i magic, __m128i shift)
{
    const __m256i sign = _mm256_srai_epi32(n, 31);
    const __m256i magnitude = _mm256_abs_epi32(n);  // 2^31 stays 2^31 seen unsigned
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(magnitude, magic), shift);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(magnitude, 32), magic), shift);
    const __m256i q = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
    return _mm256_sub_epi32(_mm256_xor_si256(q, sign), sign);
}
