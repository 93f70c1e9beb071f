// The straightforward cell: edge tables, then each row pixel by pixel, each
// colour byte by itself.
#include "fx/grid_cell_reference.h"

#include <cstdint>

#include "fx/wrap_arithmetic.h"

namespace {

// Maps a texture onto a cell by interpolating u, v and depth down its left and right edges into
// these tables, then across each row between them. Every call overwrites the tables, so calls must
// not overlap in time. Height and width must be at least 1, as both are divisors, and the height
// at most 99, because entry h is filled too.
std::int32_t ref_left_u[100], ref_left_v[100], ref_left_depth[100];
std::int32_t ref_right_u[100], ref_right_v[100], ref_right_depth[100];

void fill(std::int32_t* table, int h, std::int32_t top, std::int32_t bottom)
{
    // Entry k holds the value after k + 1 steps: from 0 to 100 with h = 10, entry 0 is 10 and
    // entry 9 is 100.
    step_fill(table, 0, h, shl16(top), shl16(wrap_sub(bottom, top)) / h);
}

}  // namespace

void draw_grid_cell_reference(int x0, int y0, int x1, int y1, GridPoint tl, GridPoint tr, GridPoint br,
                              GridPoint bl, Pixel* dst, const Pixel* tex)
{
    // The order matters: each later test sees corners already replaced, so bl may take texel
    // coordinates that tl borrowed from tr.
    if (tl.depth == -1) {
        tl.u = tr.u;
        tl.v = tr.v;
        tl.depth = 32767;
    }
    if (tr.depth == -1) {
        tr.u = br.u;
        tr.v = br.v;
        tr.depth = 32767;
    }
    if (br.depth == -1) {
        br.u = bl.u;
        br.v = bl.v;
        br.depth = 32767;
    }
    if (bl.depth == -1) {
        bl.u = tl.u;
        bl.v = tl.v;
        bl.depth = 32767;
    }
    const int h = y1 - y0;
    fill(ref_left_u, h, tl.u, bl.u);
    fill(ref_right_u, h, tr.u, br.u);
    fill(ref_left_v, h, tl.v, bl.v);
    fill(ref_right_v, h, tr.v, br.v);
    fill(ref_left_depth, h, tl.depth, bl.depth);
    fill(ref_right_depth, h, tr.depth, br.depth);

    const int w = x1 - x0;
    auto* out = reinterpret_cast<std::uint8_t*>(dst);
    auto* in = reinterpret_cast<const std::uint8_t*>(tex);
    for (int k = 0; k < h; ++k) {
        std::int32_t u = shl16(ref_left_u[k]);
        std::int32_t v = shl16(ref_left_v[k]);
        std::int32_t d = shl16(ref_left_depth[k]);
        const std::int32_t du = shl16(wrap_sub(ref_right_u[k], ref_left_u[k])) / w;
        const std::int32_t dv = shl16(wrap_sub(ref_right_v[k], ref_left_v[k])) / w;
        const std::int32_t dd = shl16(wrap_sub(ref_right_depth[k], ref_left_depth[k])) / w;
        // p starts one pixel early and is advanced before each write, so columns x0 + 1 to x1 are
        // drawn.
        int p = (y0 + k) * 320 + x0;
        for (int j = 0; j < w; ++j) {
            u = wrap_add(u, du);
            v = wrap_add(v, dv);
            d = wrap_add(d, dd);
            // The index wraps modulo 65536, so u = -1 with v = 0 reads texel 65535.
            const std::uint32_t t =
                (static_cast<std::uint32_t>((v >> 16) * 256) + static_cast<std::uint32_t>(u >> 16)) % 65536u;
            p = p + 1;
            // d >> 22 is the integer depth divided by 64: depth 6400 gives weight 156, and 16384
            // or more gives black.
            int weight = 256 - (d >> 22);
            if (weight < 0) weight = 0;
            for (int c = 0; c < 3; ++c)
                out[4 * p + c] = static_cast<std::uint8_t>((in[4 * t + c] * weight) >> 8);
        }
    }
}
