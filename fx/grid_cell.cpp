// One textured, depth-shaded cell of a ray-cast grid, interpolated in 16.16:
// any cell one pixel at a time, the casters' 10 x 10 cells in 16-bit lanes
// (fx/grid_cell_rows.h).
#include "fx/grid_cell.h"

#include "fx/grid_cell_pairs.h"
#include "fx/grid_cell_rows.h"
#include "fx/grid_cell_wasm.h"
#include "fx/grid_cell_wide.h"
#include "fx/instruction_sets.h"
#include "fx/pixel_math.h"
#include "fx/wrap_arithmetic.h"

namespace {

constexpr int edge_entries = 100;
constexpr std::int32_t missing_depth = 32767;

// Working storage of one call, on its own stack as cells may be drawn on
// several threads: each entry is the integer part of a 16.16 edge
// accumulator (only its low 16 bits are ever used).
struct EdgeTables {
    std::int32_t left_u[edge_entries], left_v[edge_entries], left_depth[edge_entries];
    std::int32_t right_u[edge_entries], right_v[edge_entries], right_depth[edge_entries];
};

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
        const std::uint32_t du = static_cast<std::uint32_t>(cell_edge_step(e.left_u[k], e.right_u[k], w));
        const std::uint32_t dv = static_cast<std::uint32_t>(cell_edge_step(e.left_v[k], e.right_v[k], w));
        const std::uint32_t dd =
            static_cast<std::uint32_t>(cell_edge_step(e.left_depth[k], e.right_depth[k], w));
        draw_row(dst + ((y0 + k) * screen_width + x0), w, u, v, d, du, dv, dd, tex);
    }
}

void fill_edges(EdgeTables& e, GridPoint tl, GridPoint tr, GridPoint br, GridPoint bl, int h)
{
    step_fill(e.left_u, 0, h, shl16(tl.u), cell_edge_step(tl.u, bl.u, h));
    step_fill(e.right_u, 0, h, shl16(tr.u), cell_edge_step(tr.u, br.u, h));
    step_fill(e.left_v, 0, h, shl16(tl.v), cell_edge_step(tl.v, bl.v, h));
    step_fill(e.right_v, 0, h, shl16(tr.v), cell_edge_step(tr.v, br.v, h));
    step_fill(e.left_depth, 0, h, shl16(tl.depth), cell_edge_step(tl.depth, bl.depth, h));
    step_fill(e.right_depth, 0, h, shl16(tr.depth), cell_edge_step(tr.depth, br.depth, h));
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
#ifdef __wasm_simd128__
        else if (may_use(InstructionSet::sse41))
            draw_cell_10x10_wasm(origin, tl, tr, br, bl, tex);
#endif
        else
            draw_cell_10x10_sse2(origin, tl, tr, br, bl, tex);
        return;
    }
    EdgeTables edges;
    fill_edges(edges, tl, tr, br, bl, h);
    draw_rows(edges, x0, y0, h, w, dst, tex);
}
