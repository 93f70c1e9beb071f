// The 16-bit cell of fx/grid_cell_rows.h in pairs of SSE2 registers, the
// sixteen lanes as items 0-7 and 8-15 (a row's pixels, or a cell's rows),
// the same arithmetic as the AVX2 path with SSE2's own forms of what it
// lacks: the absolute value from the sign, the division's fraction
// m * 65536 / 10 (m = 0..9) as 6553 m + (6 m * 6554) >> 16 instead of a byte
// lookup, blends by masks. The web build's WebAssembly SIMD runs it too.
#include "fx/grid_cell_pairs.h"

#include <emmintrin.h>

#include <cstdint>

#include "fx/grid_cell_rows.h"
#include "fx/pixel_simd.h"

namespace {

// Always inlined: the cell is compiled twice, plain and with the AVX (VEX)
// encoding, and neither copy should call the other's.
#define BRONDAVO_INLINE __attribute__((always_inline)) inline

struct Lanes16 {
    __m128i lo, hi;
};

BRONDAVO_INLINE Lanes16 lanes16(__m128i v)
{
    return {v, v};
}
BRONDAVO_INLINE Lanes16 add16(Lanes16 a, Lanes16 b)
{
    return {_mm_add_epi16(a.lo, b.lo), _mm_add_epi16(a.hi, b.hi)};
}
BRONDAVO_INLINE Lanes16 sub16(Lanes16 a, Lanes16 b)
{
    return {_mm_sub_epi16(a.lo, b.lo), _mm_sub_epi16(a.hi, b.hi)};
}
BRONDAVO_INLINE Lanes16 mullo16(Lanes16 a, Lanes16 b)
{
    return {_mm_mullo_epi16(a.lo, b.lo), _mm_mullo_epi16(a.hi, b.hi)};
}
BRONDAVO_INLINE Lanes16 mulhi16(Lanes16 a, Lanes16 b)
{
    return {_mm_mulhi_epu16(a.lo, b.lo), _mm_mulhi_epu16(a.hi, b.hi)};
}
BRONDAVO_INLINE Lanes16 xor16(Lanes16 a, Lanes16 b)
{
    return {_mm_xor_si128(a.lo, b.lo), _mm_xor_si128(a.hi, b.hi)};
}
BRONDAVO_INLINE Lanes16 shift_left16(Lanes16 a, int bits)
{
    return {_mm_slli_epi16(a.lo, bits), _mm_slli_epi16(a.hi, bits)};
}
BRONDAVO_INLINE Lanes16 constant16(int value)
{
    return lanes16(_mm_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(value))));
}

// Item number + 1 in each lane.
BRONDAVO_INLINE Lanes16 item_steps16()
{
    return {_mm_setr_epi16(1, 2, 3, 4, 5, 6, 7, 8), _mm_setr_epi16(9, 10, 11, 12, 13, 14, 15, 16)};
}

// edge_values, divide_shifted_by_10 and the row values of the AVX2 cell.
BRONDAVO_INLINE Lanes16 edge_values16(Lanes16 n, std::int32_t top, std::int32_t bottom)
{
    const std::int32_t step = cell_edge_step(top, bottom, 10);
    return add16(constant16(top), add16(mullo16(n, constant16(step >> 16)), mulhi16(n, constant16(step))));
}

struct StepHalves16 {
    Lanes16 hi, lo;
};

BRONDAVO_INLINE StepHalves16 divide_shifted_by_10_16(Lanes16 diff)
{
    const Lanes16 sign = {_mm_srai_epi16(diff.lo, 15), _mm_srai_epi16(diff.hi, 15)};
    const Lanes16 magnitude = sub16(xor16(diff, sign), sign);  // -32768 gives 32768, read unsigned
    const Lanes16 quotient_8 = mulhi16(magnitude, constant16(52429));
    const Lanes16 quotient = {_mm_srli_epi16(quotient_8.lo, 3), _mm_srli_epi16(quotient_8.hi, 3)};
    const Lanes16 remainder = sub16(magnitude, mullo16(quotient, constant16(10)));
    const Lanes16 fraction = add16(mullo16(remainder, constant16(6553)),
                                   mulhi16(mullo16(remainder, constant16(6)), constant16(6554)));
    const Lanes16 lo = sub16(xor16(fraction, sign), sign);
    const Lanes16 exact = {_mm_cmpeq_epi16(fraction.lo, _mm_setzero_si128()),
                           _mm_cmpeq_epi16(fraction.hi, _mm_setzero_si128())};
    const Lanes16 hi =
        sub16(xor16(quotient, sign), {_mm_and_si128(sign.lo, exact.lo), _mm_and_si128(sign.hi, exact.hi)});
    return {hi, lo};
}

// Row k's value in word k, in both halves of a 32-bit word, for k < 12.
BRONDAVO_INLINE void store_items16(std::uint32_t* out, Lanes16 items)
{
    store16(out, _mm_unpacklo_epi16(items.lo, items.lo));
    store16(out + 4, _mm_unpackhi_epi16(items.lo, items.lo));
    store16(out + 8, _mm_unpacklo_epi16(items.hi, items.hi));
}

BRONDAVO_INLINE void cell_rows16(CellRows& rows, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl)
{
    const Lanes16 n = item_steps16();
    const Lanes16 lu = edge_values16(n, tl.u, bl.u), ru = edge_values16(n, tr.u, br.u);
    const Lanes16 lv = edge_values16(n, tl.v, bl.v), rv = edge_values16(n, tr.v, br.v);
    const Lanes16 ld = edge_values16(n, tl.depth, bl.depth), rd = edge_values16(n, tr.depth, br.depth);
    const StepHalves16 du = divide_shifted_by_10_16(sub16(ru, lu));
    const StepHalves16 dv = divide_shifted_by_10_16(sub16(rv, lv));
    const StepHalves16 dd = divide_shifted_by_10_16(sub16(rd, ld));
    store_items16(rows.values[index_base], add16(lu, shift_left16(lv, 8)));
    store_items16(rows.values[index_step], add16(du.hi, shift_left16(dv.hi, 8)));
    store_items16(rows.values[u_fraction], du.lo);
    store_items16(rows.values[v_fraction], dv.lo);
    store_items16(rows.values[shade_base], sub16(constant16(16447), ld));
    store_items16(rows.values[depth_hi], dd.hi);
    store_items16(rows.values[depth_lo], dd.lo);
}

// (c * w) >> 8 of each colour byte, the weight in both 16-bit halves of its
// pixel (w <= 256, so each product fits 16 bits); the 4th bytes come from old.
BRONDAVO_INLINE __m128i shade4_pairs(__m128i old, __m128i texels, __m128i weights)
{
    const __m128i blue_red =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(texels, _mm_set1_epi32(0x00FF00FF)), weights), 8);
    const __m128i green =
        _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(texels, 8), weights), _mm_set1_epi32(0x0000FF00));
    return with_fourth_bytes(_mm_or_si128(blue_red, green), old);
}

BRONDAVO_INLINE void draw_cell_10x10_pairs(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br,
                                           GridPoint bl, const Pixel* tex)
{
    CellRows rows;
    cell_rows16(rows, tl, tr, br, bl);
    const Lanes16 n = item_steps16();
    for (int k = 0; k < 10; ++k) {
        const auto row = [&rows, k](RowValue value) {
            return lanes16(_mm_set1_epi32(static_cast<int>(rows.values[value][k])));
        };
        const Lanes16 index =
            add16(add16(row(index_base), mullo16(n, row(index_step))),
                  add16(mulhi16(n, row(u_fraction)), shift_left16(mulhi16(n, row(v_fraction)), 8)));
        const Lanes16 shade =
            sub16(sub16(row(shade_base), mullo16(n, row(depth_hi))), mulhi16(n, row(depth_lo)));
        const __m128i zero = _mm_setzero_si128();
        const Lanes16 weight = {_mm_max_epi16(_mm_srai_epi16(shade.lo, 6), zero),
                                _mm_max_epi16(_mm_srai_epi16(shade.hi, 6), zero)};
        // A pixel of weight 0 is black whatever its texel: fetch texel 0 for
        // it, which stays cached.
        alignas(16) std::uint16_t indices[16];
        store16(indices, _mm_andnot_si128(_mm_cmpeq_epi16(weight.lo, zero), index.lo));
        store16(indices + 8, _mm_andnot_si128(_mm_cmpeq_epi16(weight.hi, zero), index.hi));
        const auto texel = [tex, &indices](int j) { return static_cast<int>(tex[indices[j]]); };
        const __m128i texels0 = _mm_setr_epi32(texel(0), texel(1), texel(2), texel(3));
        const __m128i texels4 = _mm_setr_epi32(texel(4), texel(5), texel(6), texel(7));
        const __m128i texels8 = _mm_setr_epi32(texel(8), texel(9), 0, 0);
        Pixel* out = origin + k * screen_width + 1;
        const __m128i a = shade4_pairs(load16(out), texels0, _mm_unpacklo_epi16(weight.lo, weight.lo));
        const __m128i b = shade4_pairs(load16(out + 4), texels4, _mm_unpackhi_epi16(weight.lo, weight.lo));
        const __m128i c = shade4_pairs(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + 8)), texels8,
                                       _mm_unpacklo_epi16(weight.hi, weight.hi));
        store16(out, a);
        store16(out + 4, b);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8), c);
    }
}

}  // namespace

void draw_cell_10x10_sse2(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                          const Pixel* tex)
{
    draw_cell_10x10_pairs(origin, tl, tr, br, bl, tex);
}

// The same instructions in the three-operand encoding, without the register
// copies the two-operand one needs.
__attribute__((target("avx"))) void draw_cell_10x10_avx(Pixel* origin, GridPoint tl, GridPoint tr,
                                                        GridPoint br, GridPoint bl, const Pixel* tex)
{
    draw_cell_10x10_pairs(origin, tl, tr, br, bl, tex);
}
