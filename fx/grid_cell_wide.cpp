// The 16-bit cell of fx/grid_cell_rows.h in AVX2 and AVX-512 registers.
//
// A vector carries ten items (a row's pixels, or a cell's rows), item i in
// lane lane_of_item(i): in this order unpacking a vector with itself gives
// items 0-7 as 32-bit words in the low unpack and 8-15 in the high one,
// which is how the weights pair up with the texels and how the row values
// are laid out for broadcasting.
#include "fx/grid_cell_wide.h"

#include <immintrin.h>

#include <cstdint>

#include "fx/grid_cell_rows.h"
#include "fx/pixel_simd.h"
#include "fx/pixel_simd512.h"

namespace {

#define BRONDAVO_AVX2 __attribute__((target("avx2"))) __attribute__((always_inline)) inline

// Item number + 1 in each lane: the number of steps taken at that item.
alignas(32) constexpr std::int16_t lane_steps[16] = {1, 2, 3, 4, 9, 10, 11, 12, 5, 6, 7, 8, 13, 14, 15, 16};
constexpr int lane_of_item(int item)
{
    return item < 4 ? item : item < 8 ? item + 4 : item - 4;
}

BRONDAVO_AVX2 __m256i broadcast16(std::int32_t value)
{
    return _mm256_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(value)));
}

// The upper 16 bits of n * step, mod 2^16, from the halves of the 32-bit
// step: n * step_hi + ((n * step_lo) >> 16), exact for n <= 16.
BRONDAVO_AVX2 __m256i upper_of_product(__m256i n, __m256i step_hi, __m256i step_lo)
{
    return _mm256_add_epi16(_mm256_mullo_epi16(n, step_hi), _mm256_mulhi_epu16(n, step_lo));
}

// The edge table entries of the ten rows, mod 2^16.
BRONDAVO_AVX2 __m256i edge_values(__m256i n, std::int32_t top, std::int32_t bottom)
{
    const std::int32_t step = cell_edge_step(top, bottom, 10);
    return _mm256_add_epi16(broadcast16(top),
                            upper_of_product(n, broadcast16(step >> 16), broadcast16(step)));
}

struct StepHalves {
    __m256i hi, lo;
};

// (diff << 16) / 10, truncating, in its two 16-bit halves, for 16-bit
// signed diff: |diff| / 10 is the upper half, and the remainder m in 0..9
// gives the lower one, m * 65536 / 10 rounded down, looked up by byte.
BRONDAVO_AVX2 StepHalves divide_shifted_by_10(__m256i diff)
{
    const __m256i sign = _mm256_srai_epi16(diff, 15);
    const __m256i magnitude = _mm256_abs_epi16(diff);  // -32768 gives 32768, read unsigned
    const __m256i quotient =
        _mm256_srli_epi16(_mm256_mulhi_epu16(magnitude, _mm256_set1_epi16(static_cast<short>(52429))), 3);
    const __m256i remainder =
        _mm256_sub_epi16(magnitude, _mm256_mullo_epi16(quotient, _mm256_set1_epi16(10)));
    const __m256i low_bytes =
        _mm256_setr_epi8(0x00, -0x67, 0x33, -0x34, 0x66, 0x00, -0x67, 0x33, -0x34, 0x66, 0, 0, 0, 0, 0, 0,
                         0x00, -0x67, 0x33, -0x34, 0x66, 0x00, -0x67, 0x33, -0x34, 0x66, 0, 0, 0, 0, 0, 0);
    const __m256i high_bytes =
        _mm256_setr_epi8(0x00, 0x19, 0x33, 0x4C, 0x66, -0x80, -0x67, -0x4D, -0x34, -0x1A, 0, 0, 0, 0, 0, 0,
                         0x00, 0x19, 0x33, 0x4C, 0x66, -0x80, -0x67, -0x4D, -0x34, -0x1A, 0, 0, 0, 0, 0, 0);
    const __m256i fraction =
        _mm256_or_si256(_mm256_shuffle_epi8(low_bytes, remainder),
                        _mm256_slli_epi16(_mm256_shuffle_epi8(high_bytes, remainder), 8));
    // Negated where diff < 0; the upper half borrows unless the lower is 0.
    const __m256i lo = _mm256_sub_epi16(_mm256_xor_si256(fraction, sign), sign);
    const __m256i exact = _mm256_cmpeq_epi16(fraction, _mm256_setzero_si256());
    const __m256i hi = _mm256_sub_epi16(_mm256_xor_si256(quotient, sign), _mm256_and_si256(sign, exact));
    return {hi, lo};
}

BRONDAVO_AVX2 void store_items(std::uint32_t* out, __m256i items)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), _mm256_unpacklo_epi16(items, items));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_unpackhi_epi16(items, items));
}

BRONDAVO_AVX2 __m128i texel_at_lane(const Pixel* tex, const std::uint16_t* indices, int item)
{
    return _mm_cvtsi32_si128(static_cast<int>(tex[indices[lane_of_item(item)]]));
}

BRONDAVO_AVX2 __m128i texel_pair(const Pixel* tex, const std::uint16_t* indices, int item)
{
    return _mm_unpacklo_epi32(texel_at_lane(tex, indices, item), texel_at_lane(tex, indices, item + 1));
}

// (c * w) >> 8 of each colour byte as the high half of (c << 8) * w, the
// weight in both 16-bit halves of its pixel; the 4th bytes come from old.
BRONDAVO_AVX2 __m256i shade8_avx2(__m256i old, __m256i texels, __m256i weights)
{
    const __m256i blue_red = _mm256_mulhi_epu16(_mm256_slli_epi16(texels, 8), weights);
    const __m256i green = _mm256_slli_epi16(
        _mm256_mulhi_epu16(_mm256_and_si256(texels, _mm256_set1_epi32(0x0000FF00)), weights), 8);
    return _mm256_blendv_epi8(_mm256_or_si256(blue_red, green), old,
                              _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

BRONDAVO_AVX2 __m128i shade4_avx2(__m128i old, __m128i texels, __m128i weights)
{
    const __m128i blue_red = _mm_mulhi_epu16(_mm_slli_epi16(texels, 8), weights);
    const __m128i green =
        _mm_slli_epi16(_mm_mulhi_epu16(_mm_and_si128(texels, _mm_set1_epi32(0x0000FF00)), weights), 8);
    return _mm_blendv_epi8(_mm_or_si128(blue_red, green), old, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// The values of a cell's ten rows, in 16-bit lanes: row k's in lane
// lane_of_item(k).
struct CellRowItems {
    __m256i values[row_values];
};

BRONDAVO_AVX2 CellRowItems cell_row_items(GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl)
{
    const __m256i n = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_steps));
    // The ten rows' edge values and steps across, all at once.
    const __m256i lu = edge_values(n, tl.u, bl.u), ru = edge_values(n, tr.u, br.u);
    const __m256i lv = edge_values(n, tl.v, bl.v), rv = edge_values(n, tr.v, br.v);
    const __m256i ld = edge_values(n, tl.depth, bl.depth), rd = edge_values(n, tr.depth, br.depth);
    const StepHalves du = divide_shifted_by_10(_mm256_sub_epi16(ru, lu));
    const StepHalves dv = divide_shifted_by_10(_mm256_sub_epi16(rv, lv));
    const StepHalves dd = divide_shifted_by_10(_mm256_sub_epi16(rd, ld));
    CellRowItems items;
    items.values[index_base] = _mm256_add_epi16(lu, _mm256_slli_epi16(lv, 8));
    items.values[index_step] = _mm256_add_epi16(du.hi, _mm256_slli_epi16(dv.hi, 8));
    items.values[u_fraction] = du.lo;
    items.values[v_fraction] = dv.lo;
    // 16447 - depth: its >> 6 is 256 - (depth >> 6), the weight before the floor at 0.
    items.values[shade_base] = _mm256_sub_epi16(_mm256_set1_epi16(16447), ld);
    items.values[depth_hi] = dd.hi;
    items.values[depth_lo] = dd.lo;
    return items;
}

BRONDAVO_AVX2 void cell_rows(CellRows& rows, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl)
{
    const CellRowItems items = cell_row_items(tl, tr, br, bl);
    for (int v = 0; v < row_values; ++v) store_items(rows.values[v], items.values[v]);
}

// Texel indices and weights (0..256) of row k's pixels, n steps into the row
// in each lane.
struct RowTexels {
    __m256i index, weight;
};

BRONDAVO_AVX2 RowTexels row_texels(__m256i n, const CellRows& rows, int k)
{
    const auto row = [&rows, k](RowValue value) { return static_cast<int>(rows.values[value][k]); };
    const __m256i index = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_set1_epi32(row(index_base)),
                         _mm256_mullo_epi16(n, _mm256_set1_epi32(row(index_step)))),
        _mm256_add_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi32(row(u_fraction))),
                         _mm256_slli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi32(row(v_fraction))), 8)));
    const __m256i weight = _mm256_max_epi16(
        _mm256_srai_epi16(
            _mm256_sub_epi16(_mm256_sub_epi16(_mm256_set1_epi32(row(shade_base)),
                                              _mm256_mullo_epi16(n, _mm256_set1_epi32(row(depth_hi)))),
                             _mm256_mulhi_epu16(n, _mm256_set1_epi32(row(depth_lo)))),
            6),
        _mm256_setzero_si256());
    return {index, weight};
}

BRONDAVO_AVX512_QUIET_BEGIN

// The AVX-512 cell: the same row values, the indices and weights of three
// rows at a time in 32 lanes (lane 10 i + j holds pixel j of the group's row
// i). Then all hundred texels are fetched one by one into a block, as a
// gather is slower here, and the rows shaded from it: by the time a row is
// loaded, the stores that filled it are long done.
struct RowGroupLanes {
    std::int16_t row_lane[4][32];     // each lane's row, as the lane of CellRowItems that holds it
    std::int16_t steps[32];           // the pixel number + 1 of each lane
    std::int16_t weight_pair[3][32];  // for row i of a group, pixel j's weight lane in words 2 j and 2 j + 1
};

constexpr RowGroupLanes make_row_group_lanes()
{
    RowGroupLanes g{};
    for (int lane = 0; lane < 32; ++lane) {
        for (int group = 0; group < 4; ++group) {
            const int row = 3 * group + lane / 10;
            g.row_lane[group][lane] = static_cast<std::int16_t>(lane_of_item(row < 10 ? row : 9));
        }
        g.steps[lane] = static_cast<std::int16_t>(lane < 30 ? lane % 10 + 1 : 0);
        for (int i = 0; i < 3; ++i)
            g.weight_pair[i][lane] = static_cast<std::int16_t>(lane < 20 ? 10 * i + lane / 2 : 0);
    }
    return g;
}
alignas(64) constexpr RowGroupLanes row_group_lanes = make_row_group_lanes();

BRONDAVO_AVX512_INLINE __m512i row_value32(const CellRowItems& items, RowValue value, __m512i row_lane)
{
    return _mm512_permutexvar_epi16(row_lane, _mm512_castsi256_si512(items.values[value]));
}

}  // namespace

// A 10 x 10 cell in 16-bit lanes: first the values of all ten rows, then
// each row's ten pixels as eight and two. Every depth lies in 0..32767.
__attribute__((target("avx2"))) void draw_cell_10x10_avx2(Pixel* origin, GridPoint tl, GridPoint tr,
                                                          GridPoint br, GridPoint bl, const Pixel* tex)
{
    CellRows rows;
    cell_rows(rows, tl, tr, br, bl);
    const __m256i n = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_steps));
    for (int k = 0; k < 10; ++k) {
        const RowTexels row = row_texels(n, rows, k);
        // A pixel of weight 0 is black whatever its texel: fetch texel 0 for
        // it, which stays cached.
        alignas(32) std::uint16_t indices[16];
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(indices),
            _mm256_andnot_si256(_mm256_cmpeq_epi16(row.weight, _mm256_setzero_si256()), row.index));
        const __m128i first4 = _mm_unpacklo_epi64(texel_pair(tex, indices, 0), texel_pair(tex, indices, 2));
        const __m128i next4 = _mm_unpacklo_epi64(texel_pair(tex, indices, 4), texel_pair(tex, indices, 6));
        const __m256i texels8 = _mm256_inserti128_si256(_mm256_castsi128_si256(first4), next4, 1);
        const __m128i texels2 = texel_pair(tex, indices, 8);
        Pixel* out = origin + k * screen_width + 1;
        auto* out8 = reinterpret_cast<__m256i*>(out);
        auto* out2 = reinterpret_cast<__m128i*>(out + 8);
        const __m256i shaded8 =
            shade8_avx2(_mm256_loadu_si256(out8), texels8, _mm256_unpacklo_epi16(row.weight, row.weight));
        const __m128i shaded2 =
            shade4_avx2(_mm_loadl_epi64(out2), texels2,
                        _mm256_castsi256_si128(_mm256_unpackhi_epi16(row.weight, row.weight)));
        _mm256_storeu_si256(out8, shaded8);
        _mm_storel_epi64(out2, shaded2);
    }
}

BRONDAVO_AVX512 void draw_cell_10x10_avx512(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br,
                                            GridPoint bl, const Pixel* tex)
{
    const CellRowItems rows = cell_row_items(tl, tr, br, bl);
    const __m512i n = _mm512_load_si512(row_group_lanes.steps);
    alignas(64) std::uint16_t indices[4][32];
    __m512i weights[4];
    for (int g = 0; g < 4; ++g) {
        const __m512i w = _mm512_load_si512(row_group_lanes.row_lane[g]);
        const __m512i index = _mm512_add_epi16(
            _mm512_add_epi16(row_value32(rows, index_base, w),
                             _mm512_mullo_epi16(n, row_value32(rows, index_step, w))),
            _mm512_add_epi16(_mm512_mulhi_epu16(n, row_value32(rows, u_fraction, w)),
                             _mm512_slli_epi16(_mm512_mulhi_epu16(n, row_value32(rows, v_fraction, w)), 8)));
        weights[g] = _mm512_max_epi16(
            _mm512_srai_epi16(
                _mm512_sub_epi16(_mm512_sub_epi16(row_value32(rows, shade_base, w),
                                                  _mm512_mullo_epi16(n, row_value32(rows, depth_hi, w))),
                                 _mm512_mulhi_epu16(n, row_value32(rows, depth_lo, w))),
                6),
            _mm512_setzero_si512());
        // A pixel of weight 0 is black whatever its texel: fetch texel 0 for
        // it, which stays cached.
        const __m512i lit_index =
            _mm512_maskz_mov_epi16(_mm512_test_epi16_mask(weights[g], weights[g]), index);
        _mm256_store_si256(reinterpret_cast<__m256i*>(indices[g]), lower_half(lit_index));
        _mm256_store_si256(reinterpret_cast<__m256i*>(indices[g] + 16), upper_half(lit_index));
    }
    alignas(64) Pixel texels[10][16];
    for (int k = 0; k < 10; ++k)
        for (int j = 0; j < 10; ++j) texels[k][j] = tex[indices[k / 3][10 * (k % 3) + j]];
    for (int k = 0; k < 10; ++k) {
        const __m512i pair = _mm512_load_si512(row_group_lanes.weight_pair[k % 3]);
        const __m512i shaded =
            scale16(_mm512_load_si512(texels[k]), _mm512_permutexvar_epi16(pair, weights[k / 3]));
        Pixel* out = origin + k * screen_width + 1;
        const __m256i old8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        const __m128i old2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_mask_blend_epi8(0x88888888u, lower_half(shaded), old8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8),
                         _mm_mask_blend_epi8(0x88, _mm256_castsi256_si128(upper_half(shaded)), old2));
    }
}

BRONDAVO_AVX512_QUIET_END
