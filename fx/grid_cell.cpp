// One textured, depth-shaded cell of a ray-cast grid, interpolated in 16.16.
#include "fx/grid_cell.h"

#include <immintrin.h>

#include "fx/instruction_sets.h"
#include "fx/pixel_math.h"
#include "fx/pixel_simd.h"
#include "fx/pixel_simd512.h"
#include "fx/wrap_arithmetic.h"

namespace {

// The SIMD helpers are always inlined: the 10 x 10 cell is compiled twice,
// plain and with the AVX (VEX) encoding, and neither should call the other's.
#define BRONDAVO_INLINE __attribute__((always_inline)) inline

constexpr int edge_entries = 100;
constexpr std::int32_t missing_depth = 32767;

// Working storage of one call, on its own stack as cells may be drawn on
// several threads: each entry is the integer part of a 16.16 edge
// accumulator (only its low 16 bits are ever used).
struct EdgeTables {
    std::int32_t left_u[edge_entries], left_v[edge_entries], left_depth[edge_entries];
    std::int32_t right_u[edge_entries], right_v[edge_entries], right_depth[edge_entries];
};

std::int32_t edge_step(std::int32_t top, std::int32_t bottom, int h)
{
    return shl16(wrap_sub(bottom, top)) / h;
}

// Darkens one texel by weight, each colour byte by itself, the 4th byte kept.
Pixel shade(Pixel old, Pixel texel, std::int32_t weight)
{
    const std::uint32_t w = static_cast<std::uint32_t>(weight);
    if (w <= 256u) return (old & 0xFF000000u) | scale_colours(texel, w);
    // Only a negative interpolated depth (outside what the casters produce)
    // gets here; keep the byte-wise result, each byte cut to 8 bits.
    Pixel out = old & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (texel >> shift) & 0xFFu;
        out |= (((c * w) >> 8) & 0xFFu) << shift;
    }
    return out;
}

std::uint32_t texel_index(std::uint32_t u, std::uint32_t v)
{
    // Only the low 16 bits of the index count, so logical shifts give the
    // same texel as arithmetic ones.
    return (((v >> 16) << 8) + (u >> 16)) & 0xFFFFu;
}

std::int32_t depth_weight(std::uint32_t d)
{
    const std::int32_t weight = 256 - (static_cast<std::int32_t>(d) >> 22);
    return weight < 0 ? 0 : weight;
}

// One pixel row of any width, one pixel at a time.
void draw_row(Pixel* p, int w, std::uint32_t u, std::uint32_t v, std::uint32_t d, std::uint32_t du,
              std::uint32_t dv, std::uint32_t dd, const Pixel* tex)
{
    for (int j = 0; j < w; ++j) {
        u += du;
        v += dv;
        d += dd;
        ++p;
        *p = shade(*p, tex[texel_index(u, v)], depth_weight(d));
    }
}

// One quantity across the ten pixels of a row, pixel j holding
// start + (j + 1) * step: the same wrapped sums as stepping pixel by pixel.
struct RowLanes {
    __m128i a, b, c;  // pixels 0-3, 4-7, 8-9 (and two unused)
};

// start and step are broadcast to every lane.
BRONDAVO_INLINE RowLanes row_lanes(__m128i start, __m128i step)
{
    const __m128i two = _mm_add_epi32(step, step);
    const __m128i one_two = _mm_unpacklo_epi32(step, two);         // 1 2 1 2
    const __m128i three_four = _mm_add_epi32(one_two, two);        // 3 4 3 4
    const __m128i ramp = _mm_unpacklo_epi64(one_two, three_four);  // 1 2 3 4
    const __m128i four = _mm_add_epi32(two, two);
    const __m128i a = _mm_add_epi32(start, ramp);
    const __m128i b = _mm_add_epi32(a, four);
    return {a, b, _mm_add_epi32(b, four)};
}

// Texel indices of eight pixels as 16-bit lanes, (v >> 16) * 256 + (u >> 16)
// mod 65,536: the arithmetic shifts by 16 fit 16 bits, so the packing never
// saturates, and the 16-bit arithmetic wraps as the index does.
BRONDAVO_INLINE __m128i texel_indices8(__m128i u_lo, __m128i u_hi, __m128i v_lo, __m128i v_hi)
{
    const __m128i u = _mm_packs_epi32(_mm_srai_epi32(u_lo, 16), _mm_srai_epi32(u_hi, 16));
    const __m128i v = _mm_packs_epi32(_mm_srai_epi32(v_lo, 16), _mm_srai_epi32(v_hi, 16));
    return _mm_add_epi16(_mm_slli_epi16(v, 8), u);
}

// Weights 256 - (d >> 22), at least 0, of eight pixels as 16-bit lanes
// (d >> 22 fits 10 bits).
BRONDAVO_INLINE __m128i depth_weights8(__m128i d_lo, __m128i d_hi)
{
    const __m128i shifted = _mm_packs_epi32(_mm_srai_epi32(d_lo, 22), _mm_srai_epi32(d_hi, 22));
    return _mm_max_epi16(_mm_sub_epi16(_mm_set1_epi16(256), shifted), _mm_setzero_si128());
}

// Texels darkened by their weights, each colour byte as (c * w) >> 8 (w <=
// 256, so every product fits), the 4th bytes taken from old. pairs holds
// each pixel's weight twice, pixel by pixel.
BRONDAVO_INLINE __m128i shade4(__m128i old, __m128i texels, __m128i pairs)
{
    const PixelWeights weights{_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
    return with_fourth_bytes(weigh(texels, weights), old);
}

BRONDAVO_INLINE __m128i shade2(__m128i old, __m128i texels, __m128i pairs)
{
    return with_fourth_bytes(weigh_low_pair(texels, _mm_unpacklo_epi32(pairs, pairs)), old);
}

Pixel texel_at(const Pixel* tex, int index)
{
    return tex[index];
}

// The texels at 16-bit index lanes first.. of indices.
template <int first>
BRONDAVO_INLINE __m128i gather4(const Pixel* tex, __m128i indices)
{
    const __m128i t0 = _mm_cvtsi32_si128(static_cast<int>(texel_at(tex, _mm_extract_epi16(indices, first))));
    const __m128i t1 =
        _mm_cvtsi32_si128(static_cast<int>(texel_at(tex, _mm_extract_epi16(indices, first + 1))));
    const __m128i t2 =
        _mm_cvtsi32_si128(static_cast<int>(texel_at(tex, _mm_extract_epi16(indices, first + 2))));
    const __m128i t3 =
        _mm_cvtsi32_si128(static_cast<int>(texel_at(tex, _mm_extract_epi16(indices, first + 3))));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
}

BRONDAVO_INLINE __m128i gather2(const Pixel* tex, __m128i indices)
{
    const __m128i t0 = _mm_cvtsi32_si128(static_cast<int>(texel_at(tex, _mm_extract_epi16(indices, 0))));
    const __m128i t1 = _mm_cvtsi32_si128(static_cast<int>(texel_at(tex, _mm_extract_epi16(indices, 1))));
    return _mm_unpacklo_epi32(t0, t1);
}

// A row of the casters' 10-pixel width, eight pixels then two; the row's
// start values and steps come broadcast to every lane. Every depth of the
// row lies in 0..32767, so every weight in 0..256.
BRONDAVO_INLINE void draw_row_10(Pixel* p, __m128i u, __m128i v, __m128i d, __m128i du, __m128i dv,
                                 __m128i dd, const Pixel* tex)
{
    const RowLanes depth = row_lanes(d, dd);
    const RowLanes uu = row_lanes(u, du), vv = row_lanes(v, dv);
    const __m128i first_weights = depth_weights8(depth.a, depth.b);
    const __m128i last_weights = depth_weights8(depth.c, depth.c);
    // A pixel of weight 0 is black whatever its texel: fetch texel 0 for it,
    // which stays cached, rather than a far one (the distant, dark parts of
    // a view are where the texel coordinates change fastest).
    const __m128i zero = _mm_setzero_si128();
    const __m128i first_indices =
        _mm_andnot_si128(_mm_cmpeq_epi16(first_weights, zero), texel_indices8(uu.a, uu.b, vv.a, vv.b));
    const __m128i last_indices =
        _mm_andnot_si128(_mm_cmpeq_epi16(last_weights, zero), texel_indices8(uu.c, uu.c, vv.c, vv.c));
    Pixel* out = p + 1;
    auto* out_a = reinterpret_cast<__m128i*>(out);
    auto* out_b = reinterpret_cast<__m128i*>(out + 4);
    auto* out_c = reinterpret_cast<__m128i*>(out + 8);
    const __m128i a = shade4(_mm_loadu_si128(out_a), gather4<0>(tex, first_indices),
                             _mm_unpacklo_epi16(first_weights, first_weights));
    const __m128i b = shade4(_mm_loadu_si128(out_b), gather4<4>(tex, first_indices),
                             _mm_unpackhi_epi16(first_weights, first_weights));
    const __m128i c = shade2(_mm_loadl_epi64(out_c), gather2(tex, last_indices),
                             _mm_unpacklo_epi16(last_weights, last_weights));
    _mm_storeu_si128(out_a, a);
    _mm_storeu_si128(out_b, b);
    _mm_storel_epi64(out_c, c);
}

// Signed 32-bit division by 10, truncating, of lanes 0 and 2: the unsigned
// quotient of the magnitude, (a * 0xCCCCCCCD) >> 35, exact for every a.
BRONDAVO_INLINE __m128i divide_by_10_lanes_0_2(__m128i n)
{
    const __m128i sign = _mm_srai_epi32(n, 31);
    const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(n, sign), sign);
    const __m128i q =
        _mm_srli_epi64(_mm_mul_epu32(magnitude, _mm_set1_epi32(static_cast<int>(0xCCCCCCCDu))), 35);
    return _mm_sub_epi32(_mm_xor_si128(q, sign), sign);
}

// A 10 x 10 cell, the casters' only size, without the edge tables: the six
// edge accumulators step in two vectors, and each row's steps are divided
// there too. Entry k of an edge table is (accumulator after k + 1 steps)
// >> 16, used only shifted back by 16, so the accumulator with its low 16
// bits cleared stands for it.
BRONDAVO_INLINE void draw_cell_10x10(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                                     const Pixel* tex)
{
    const auto step = [](std::int32_t top, std::int32_t bottom) {
        return static_cast<int>(edge_step(top, bottom, 10));
    };
    __m128i uv = _mm_setr_epi32(shl16(tl.u), shl16(tr.u), shl16(tl.v), shl16(tr.v));
    __m128i depth = _mm_setr_epi32(shl16(tl.depth), shl16(tr.depth), 0, 0);
    const __m128i uv_step =
        _mm_setr_epi32(step(tl.u, bl.u), step(tr.u, br.u), step(tl.v, bl.v), step(tr.v, br.v));
    const __m128i depth_step = _mm_setr_epi32(step(tl.depth, bl.depth), step(tr.depth, br.depth), 0, 0);
    const __m128i integer_part = _mm_set1_epi32(static_cast<int>(0xFFFF0000u));
    for (int k = 0; k < 10; ++k) {
        uv = _mm_add_epi32(uv, uv_step);
        depth = _mm_add_epi32(depth, depth_step);
        const __m128i uv_left_right = _mm_and_si128(uv, integer_part);        // lu ru lv rv
        const __m128i depth_left_right = _mm_and_si128(depth, integer_part);  // ld rd
        // (right - left) << 16 in lanes 0 and 2, then / 10.
        const __m128i uv_steps = divide_by_10_lanes_0_2(
            _mm_sub_epi32(_mm_shuffle_epi32(uv_left_right, _MM_SHUFFLE(3, 3, 1, 1)), uv_left_right));
        const __m128i depth_steps = divide_by_10_lanes_0_2(
            _mm_sub_epi32(_mm_shuffle_epi32(depth_left_right, _MM_SHUFFLE(3, 3, 1, 1)), depth_left_right));
        draw_row_10(origin + k * screen_width, _mm_shuffle_epi32(uv_left_right, _MM_SHUFFLE(0, 0, 0, 0)),
                    _mm_shuffle_epi32(uv_left_right, _MM_SHUFFLE(2, 2, 2, 2)),
                    _mm_shuffle_epi32(depth_left_right, _MM_SHUFFLE(0, 0, 0, 0)),
                    _mm_shuffle_epi32(uv_steps, _MM_SHUFFLE(0, 0, 0, 0)),
                    _mm_shuffle_epi32(uv_steps, _MM_SHUFFLE(2, 2, 2, 2)),
                    _mm_shuffle_epi32(depth_steps, _MM_SHUFFLE(0, 0, 0, 0)), tex);
    }
}

// The AVX2 cell works in 16-bit lanes: only the low 16 bits of an integer
// part reach the texel index, and the depths of the usual cells fit them
// too. After n steps of a 16.16 step from a start without fraction, the
// integer part is start + n * step_hi + ((n * step_lo) >> 16) mod 2^16,
// so each lane needs two 16-bit products instead of a 32-bit sum.
//
// A vector carries ten items (a row's pixels, or a cell's rows), item i in
// lane lane_of_item(i): in this order unpacking a vector with itself gives
// items 0-7 as 32-bit words in the low unpack and 8-15 in the high one,
// which is how the weights pair up with the texels and how the row values
// are laid out for broadcasting.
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
    const std::int32_t step = edge_step(top, bottom, 10);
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

// What each row needs broadcast, word k of each array for row k, its 16
// bits in both halves so that a 32-bit broadcast gives every lane.
enum RowValue { index_base, index_step, u_fraction, v_fraction, shade_base, depth_hi, depth_lo, row_values };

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

// The same, row k's value in word k of each array, its 16 bits in both
// halves so that a 32-bit broadcast gives every lane.
struct CellRows {
    alignas(32) std::uint32_t values[row_values][16];
};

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

void draw_cell_10x10_sse2(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                          const Pixel* tex)
{
    draw_cell_10x10(origin, tl, tr, br, bl, tex);
}

// The same instructions in the three-operand encoding, without the register
// copies the two-operand one needs.
__attribute__((target("avx"))) void draw_cell_10x10_avx(Pixel* origin, GridPoint tl, GridPoint tr,
                                                        GridPoint br, GridPoint bl, const Pixel* tex)
{
    draw_cell_10x10(origin, tl, tr, br, bl, tex);
}

// Black colour bytes over the cell's pixels, their 4th bytes kept.
void draw_black_10x10(Pixel* origin)
{
    for (int k = 0; k < 10; ++k) {
        Pixel* p = origin + k * screen_width + 1;
        for (int j = 0; j < 10; ++j) p[j] &= 0xFF000000u;
    }
}

void draw_rows(const EdgeTables& e, int x0, int y0, int h, int w, Pixel* dst, const Pixel* tex)
{
    for (int k = 0; k < h; ++k) {
        // Each row starts from the integer edge values, without fraction.
        const std::uint32_t u = static_cast<std::uint32_t>(e.left_u[k]) << 16;
        const std::uint32_t v = static_cast<std::uint32_t>(e.left_v[k]) << 16;
        const std::uint32_t d = static_cast<std::uint32_t>(e.left_depth[k]) << 16;
        const std::uint32_t du = static_cast<std::uint32_t>(edge_step(e.left_u[k], e.right_u[k], w));
        const std::uint32_t dv = static_cast<std::uint32_t>(edge_step(e.left_v[k], e.right_v[k], w));
        const std::uint32_t dd = static_cast<std::uint32_t>(edge_step(e.left_depth[k], e.right_depth[k], w));
        draw_row(dst + ((y0 + k) * screen_width + x0), w, u, v, d, du, dv, dd, tex);
    }
}

void fill_edges(EdgeTables& e, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl, int h)
{
    step_fill(e.left_u, 0, h, shl16(tl.u), edge_step(tl.u, bl.u, h));
    step_fill(e.right_u, 0, h, shl16(tr.u), edge_step(tr.u, br.u, h));
    step_fill(e.left_v, 0, h, shl16(tl.v), edge_step(tl.v, bl.v, h));
    step_fill(e.right_v, 0, h, shl16(tr.v), edge_step(tr.v, br.v, h));
    step_fill(e.left_depth, 0, h, shl16(tl.depth), edge_step(tl.depth, bl.depth, h));
    step_fill(e.right_depth, 0, h, shl16(tr.depth), edge_step(tr.depth, br.depth, h));
}

}  // namespace

void step_fill(std::int32_t* table, int first, int last, std::int32_t start, std::int32_t step)
{
    std::uint32_t acc = static_cast<std::uint32_t>(start);
    for (int k = first; k <= last; ++k) {
        acc += static_cast<std::uint32_t>(step);
        table[k] = static_cast<std::int32_t>(acc >> 16);
    }
}

void draw_grid_cell(int x0, int y0, int x1, int y1, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                    Pixel* dst, const Pixel* tex)
{
    // A corner without a hit borrows its clockwise neighbour's texel at a
    // depth that shades to black; each test sees the ones before it.
    if (tl.depth == -1) tl = {tr.u, tr.v, missing_depth};
    if (tr.depth == -1) tr = {br.u, br.v, missing_depth};
    if (br.depth == -1) br = {bl.u, bl.v, missing_depth};
    if (bl.depth == -1) bl = {tl.u, tl.v, missing_depth};

    const int h = y1 - y0, w = x1 - x0;
    // Corner depths in 0..32767 keep every interpolated depth there too: the
    // truncated steps never overshoot the far end of an edge or a row.
    const auto usual = [](GridPoint p) { return p.depth >= 0 && p.depth <= 32767; };
    if (h == 10 && w == 10 && usual(tl) && usual(tr) && usual(br) && usual(bl)) {
        Pixel* origin = dst + (y0 * screen_width + x0);
        // Every depth of the cell lies between its corners' depths: from
        // 16384 on, all weigh 0 and the cell is black.
        const auto dark = [](GridPoint p) { return p.depth >= 16384; };
        if (dark(tl) && dark(tr) && dark(br) && dark(bl))
            draw_black_10x10(origin);
        else if (may_use(InstructionSet::avx512))
            draw_cell_10x10_avx512(origin, tl, tr, br, bl, tex);
        else if (may_use(InstructionSet::avx2))
            draw_cell_10x10_avx2(origin, tl, tr, br, bl, tex);
        else if (may_use(InstructionSet::avx))
            draw_cell_10x10_avx(origin, tl, tr, br, bl, tex);
        else
            draw_cell_10x10_sse2(origin, tl, tr, br, bl, tex);
        return;
    }
    EdgeTables edges;
    fill_edges(edges, tl, tr, br, bl, h);
    draw_rows(edges, x0, y0, h, w, dst, tex);
}
