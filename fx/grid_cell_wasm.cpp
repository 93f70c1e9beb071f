// The casters' 10 x 10 cell in WebAssembly SIMD. WebAssembly has no 16-bit
// high multiply, which the 16-bit cell of fx/grid_cell_rows.h leans on, but
// it multiplies 32-bit lanes in one instruction; so this cell does the
// reference's own 32-bit arithmetic, four rows or four pixels to a vector.
//
// The reference (fx/grid_cell.cpp): row k starts at the integer parts of
// the edge accumulators after k + 1 steps, (shl16(top) + (k + 1) * step)
// >> 16 read unsigned, and its step across is shl16(right - left) / 10,
// truncated; pixel j of the row sits at start << 16 plus j + 1 such steps,
// mod 2^32. Here the edges of all ten rows are formed at once, lanes being
// rows, by the same products and shifts, and each row's three steps are
// divided by 10 exactly: for every 32-bit magnitude m, m / 10 is
// (m * 0xCCCCCCCD) >> 35, and the sign is put back after, which truncates
// toward zero as the division does. Then a row's pixels, lanes being
// pixels, are start + (j + 1) * step, the same sums mod 2^32; the texel
// index, the weight and the shading are the reference's on them, the
// index's upper byte taken as (v >> 8) & 0xFF00, which is (v >> 16) << 8
// mod 2^16. Only the pixels' fetches are lane by lane.
#include "fx/grid_cell_wasm.h"

#ifdef __wasm_simd128__

#include <wasm_simd128.h>

#include <cstdint>

#include "fx/grid_cell_rows.h"
#include "fx/wrap_arithmetic.h"

namespace {

#define BRONDAVO_INLINE __attribute__((always_inline)) inline

// An empty statement the compiler must take as changing v: it keeps a
// constant factor in its 32-bit form beside the multiply, which stays one
// widening multiply instead of a 64-bit one on widened operands.
BRONDAVO_INLINE v128_t opaque(v128_t v)
{
    __asm__ volatile("" : "+r"(v));
    return v;
}

// x / 10 in each lane, truncating toward zero.
BRONDAVO_INLINE v128_t divide_by_10(v128_t x)
{
    const v128_t magic = opaque(wasm_i32x4_splat(static_cast<std::int32_t>(0xCCCCCCCDu)));
    const v128_t sign = wasm_i32x4_shr(x, 31);
    const v128_t magnitude = wasm_i32x4_abs(x);  // -2^31 gives 2^31, read unsigned
    const v128_t high = wasm_i32x4_shuffle(wasm_u64x2_extmul_low_u32x4(magnitude, magic),
                                           wasm_u64x2_extmul_high_u32x4(magnitude, magic), 1, 3, 5, 7);
    const v128_t quotient = wasm_u32x4_shr(high, 3);
    return wasm_i32x4_sub(wasm_v128_xor(quotient, sign), sign);
}

// The integer parts of an edge's accumulator after n steps, n per lane.
BRONDAVO_INLINE v128_t edge_values(v128_t n, std::int32_t top, std::int32_t bottom)
{
    const std::int32_t step = cell_edge_step(top, bottom, 10);
    return wasm_u32x4_shr(
        wasm_i32x4_add(wasm_i32x4_splat(shl16(top)), wasm_i32x4_mul(n, wasm_i32x4_splat(step))), 16);
}

// Each row's start and step across, for u, v and the depth; row k in entry
// k (rows 10 and 11 are formed too, and never read).
enum RowQuantity { u_start, u_step, v_start, v_step, depth_start, depth_step, row_quantities };
struct RowStarts {
    alignas(16) std::int32_t values[row_quantities][12];
};

BRONDAVO_INLINE void row_starts(RowStarts& rows, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl)
{
    for (int q = 0; q < 3; ++q) {
        const v128_t n = wasm_i32x4_make(4 * q + 1, 4 * q + 2, 4 * q + 3, 4 * q + 4);
        const v128_t lu = edge_values(n, tl.u, bl.u), ru = edge_values(n, tr.u, br.u);
        const v128_t lv = edge_values(n, tl.v, bl.v), rv = edge_values(n, tr.v, br.v);
        const v128_t ld = edge_values(n, tl.depth, bl.depth), rd = edge_values(n, tr.depth, br.depth);
        const auto store = [&rows, q](RowQuantity quantity, v128_t v) {
            wasm_v128_store(rows.values[quantity] + 4 * q, v);
        };
        store(u_start, wasm_i32x4_shl(lu, 16));
        store(u_step, divide_by_10(wasm_i32x4_shl(wasm_i32x4_sub(ru, lu), 16)));
        store(v_start, wasm_i32x4_shl(lv, 16));
        store(v_step, divide_by_10(wasm_i32x4_shl(wasm_i32x4_sub(rv, lv), 16)));
        store(depth_start, wasm_i32x4_shl(ld, 16));
        store(depth_step, divide_by_10(wasm_i32x4_shl(wasm_i32x4_sub(rd, ld), 16)));
    }
}

// The texel index of each lane's u and v, and its weight, 0..256 (the
// depths of a usual cell are never negative); a pixel of weight 0 is black
// whatever its texel, so it fetches texel 0, which stays cached.
struct Fetch {
    v128_t index, weight;
};
BRONDAVO_INLINE Fetch fetch_of(v128_t u, v128_t v, v128_t d)
{
    const v128_t index = wasm_v128_and(
        wasm_i32x4_add(wasm_u32x4_shr(u, 16), wasm_v128_and(wasm_u32x4_shr(v, 8), wasm_i32x4_splat(0xFF00))),
        wasm_i32x4_splat(0xFFFF));
    const v128_t weight =
        wasm_i32x4_max(wasm_i32x4_sub(wasm_i32x4_splat(256), wasm_i32x4_shr(d, 22)), wasm_i32x4_splat(0));
    return {wasm_v128_andnot(index, wasm_i32x4_eq(weight, wasm_i32x4_splat(0))), weight};
}

// (c * w) >> 8 of each colour byte (w <= 256, so each product fits 16 bits),
// the 4th bytes from old.
BRONDAVO_INLINE v128_t shade4(v128_t old, v128_t texels, v128_t weight)
{
    const v128_t w = wasm_v128_or(weight, wasm_i32x4_shl(weight, 16));
    const v128_t blue_red =
        wasm_u16x8_shr(wasm_i16x8_mul(wasm_v128_and(texels, wasm_i32x4_splat(0x00FF00FF)), w), 8);
    const v128_t green =
        wasm_v128_and(wasm_i16x8_mul(wasm_u16x8_shr(texels, 8), w), wasm_i32x4_splat(0x0000FF00));
    return wasm_v128_bitselect(old, wasm_v128_or(blue_red, green),
                               wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u)));
}

BRONDAVO_INLINE Pixel texel(const Pixel* tex, v128_t index, int lane)
{
    switch (lane) {
        case 0:
            return tex[wasm_u32x4_extract_lane(index, 0)];
        case 1:
            return tex[wasm_u32x4_extract_lane(index, 1)];
        case 2:
            return tex[wasm_u32x4_extract_lane(index, 2)];
        default:
            return tex[wasm_u32x4_extract_lane(index, 3)];
    }
}

BRONDAVO_INLINE v128_t texels4(const Pixel* tex, v128_t index)
{
    return wasm_u32x4_make(texel(tex, index, 0), texel(tex, index, 1), texel(tex, index, 2),
                           texel(tex, index, 3));
}

BRONDAVO_INLINE v128_t texels2(const Pixel* tex, v128_t index)
{
    return wasm_u32x4_make(texel(tex, index, 0), texel(tex, index, 1), 0, 0);
}

}  // namespace

void draw_cell_10x10_wasm(Pixel* origin, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl,
                          const Pixel* tex)
{
    RowStarts rows;
    row_starts(rows, tl, tr, br, bl);
    const v128_t n = wasm_i32x4_make(1, 2, 3, 4);
    for (int k = 0; k < 10; ++k) {
        const auto splat = [&rows, k](RowQuantity quantity) {
            return wasm_v128_load32_splat(rows.values[quantity] + k);
        };
        const v128_t du = splat(u_step), dv = splat(v_step), dd = splat(depth_step);
        // Pixels 1-4 of the row, then 5-8 and 9-10, four steps on each time.
        const v128_t u0 = wasm_i32x4_add(splat(u_start), wasm_i32x4_mul(n, du));
        const v128_t v0 = wasm_i32x4_add(splat(v_start), wasm_i32x4_mul(n, dv));
        const v128_t d0 = wasm_i32x4_add(splat(depth_start), wasm_i32x4_mul(n, dd));
        const v128_t du4 = wasm_i32x4_shl(du, 2), dv4 = wasm_i32x4_shl(dv, 2), dd4 = wasm_i32x4_shl(dd, 2);
        const v128_t u1 = wasm_i32x4_add(u0, du4), v1 = wasm_i32x4_add(v0, dv4), d1 = wasm_i32x4_add(d0, dd4);
        const v128_t u2 = wasm_i32x4_add(u1, du4), v2 = wasm_i32x4_add(v1, dv4), d2 = wasm_i32x4_add(d1, dd4);
        const Fetch a = fetch_of(u0, v0, d0), b = fetch_of(u1, v1, d1), c = fetch_of(u2, v2, d2);
        Pixel* out = origin + k * screen_width + 1;
        const v128_t shaded_a = shade4(wasm_v128_load(out), texels4(tex, a.index), a.weight);
        const v128_t shaded_b = shade4(wasm_v128_load(out + 4), texels4(tex, b.index), b.weight);
        const v128_t shaded_c = shade4(wasm_v128_load64_zero(out + 8), texels2(tex, c.index), c.weight);
        wasm_v128_store(out, shaded_a);
        wasm_v128_store(out + 4, shaded_b);
        wasm_v128_store64_lane(out + 8, shaded_c, 0);
    }
}

#endif
