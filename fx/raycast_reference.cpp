// The straightforward forms: no shortcuts, every step in the order given.
#include "fx/raycast_reference.h"

#include <cmath>
#include <cstdint>

#include "fx/ray_grid.h"

namespace {

// Casts the tunnel and the planes one point at a time and draws the resulting grid cell by cell,
// as a plain model for the faster code. Each cast bisects a ray per point and stores u, v and
// depth, with depth -1 for a miss. The drawing then patches missed corners, interpolates down the
// left and right edges into these shared tables, and steps across each row between them. Because
// the tables are shared, cells must be drawn one after another, and a cell can be at most 100 rows
// high.
std::int32_t ref_left_u[100], ref_left_v[100], ref_left_depth[100];
std::int32_t ref_right_u[100], ref_right_v[100], ref_right_depth[100];

void fill(std::int32_t* table, int h, std::int32_t top, std::int32_t bottom)
{
    // The edge runs in 16.16 fixed point: from 10 to 30 over 10 rows the step is 131072, or 2 per
    // row. h must not be zero.
    step_fill(table, 0, h, shl16(top), shl16(wrap_sub(bottom, top)) / h);
}

std::int32_t sar15(std::int32_t a)
{
    // The shift rounds down, so -1 stays -1, where a division by 32768 would give 0. Replacing it
    // would change results for negative values.
    return a >> 15;
}

struct Rotations {
    std::int32_t sin_a, cos_a, sin_b, cos_b;
};

Rotations rotations(const std::int32_t* sine, int a, int b)
{
    // An offset of 16384 entries is a quarter turn, which makes the sine table serve for the
    // cosine as well.
    return {sine[a], sine[a + 16384], sine[b], sine[b + 16384]};
}

void draw_cells_reference(const GridPoint* grid, Pixel* dst, const Pixel* tex)
{
    // Corners are passed clockwise from the top left, and neighbouring cells share them: the cell
    // at row 1, column 2 uses points 35, 36, 69 and 68.
    for (int r = 0; r < grid_rows - 1; ++r)
        for (int c = 0; c < grid_columns - 1; ++c)
            draw_grid_cell_reference(10 * c, 10 * r, 10 * c + 10, 10 * r + 10, grid[r * grid_columns + c],
                                     grid[r * grid_columns + c + 1], grid[(r + 1) * grid_columns + c + 1],
                                     grid[(r + 1) * grid_columns + c], dst, tex);
}

}  // namespace

void draw_grid_cell_reference(int x0, int y0, int x1, int y1, GridPoint tl, GridPoint tr, GridPoint br,
                              GridPoint bl, Pixel* dst, const Pixel* tex)
{
    // Each missed corner borrows u and v from the next one clockwise, and the order shows in the
    // result. If tl and tr both missed, tl gets tr's unpatched zeros before tr copies br; if tl
    // and bl missed, bl ends up with tr's values by way of tl. Depth 32767 is the largest that
    // fits 16.16, and it fades to black.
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
        int p = (y0 + k) * 320 + x0;
        for (int j = 0; j < w; ++j) {
            // Stepping comes before drawing, here and for p below, so the left edge value itself
            // is never drawn. A cell with x0 = 0 and w = 10 fills columns 1 to 10, and the
            // rightmost cell's last pixel falls at the start of the next pixel row.
            u = wrap_add(u, du);
            v = wrap_add(v, dv);
            d = wrap_add(d, dd);
            // The index wraps as a whole rather than per axis, so u runs on into neighbouring
            // texture rows: u = -1 with v = 2 gives 511, the last texel of row 1.
            const std::uint32_t t =
                (static_cast<std::uint32_t>((v >> 16) * 256) + static_cast<std::uint32_t>(u >> 16)) % 65536u;
            p = p + 1;
            // Brightness falls by one step for every 64 units of depth: depth 6400 gives weight
            // 156, and from 16384 on it is 0. Without the clamp, a negative weight would wrap into
            // bright bytes.
            int weight = 256 - (d >> 22);
            if (weight < 0) weight = 0;
            // Three of the four bytes are written; the fourth keeps what dst already held.
            for (int c = 0; c < 3; ++c)
                out[4 * p + c] = static_cast<std::uint8_t>((in[4 * t + c] * weight) >> 8);
        }
    }
}

std::int32_t tunnel_wall_value_reference(std::int32_t r1, std::int32_t r2, int period, int amplitude)
{
    // For r1 = 600 and r2 = 800 the sum is 1000000 and the root 1000, to which the wave is then
    // added.
    const std::int32_t n = wrap_add(wrap_mul(r1, r1), wrap_mul(r2, r2));
    // A sum of squares that wrapped negative has no root; like the FPU's
    // conversion of the invalid result, it counts as the most negative value.
    const std::int32_t s =
        n < 0 ? INT32_MIN : static_cast<std::int32_t>(llrintl(sqrtl(static_cast<long double>(n))));
    return wrap_add(s, tunnel_wave_extended(r1, r2, period, amplitude));
}

void cast_tunnel_points_reference(GridPoint* grid, int yaw, int roll, int focal, const std::int32_t* sine,
                                  int period, int amplitude, int texture_offset)
{
    const Rotations rot = rotations(sine, yaw, roll);
    for (int r = 0; r < grid_rows; ++r)
        for (int c = 0; c < grid_columns; ++c) {
            const int x = grid_x(c), y = grid_y(r);
            GridPoint point{0, 0, -1};
            // With focal 256 the first depth is 16512. If that is beyond the wall, the next is
            // 8384; if that one is inside, the next is 12448.
            int near = focal, far = grid_far_depth, mid = (focal + grid_far_depth) >> 1;
            for (int i = 0; i < 14; ++i) {
                const std::int32_t X = wrap_mul(x, mid) / focal;
                const std::int32_t Y = wrap_mul(y, mid) / focal;
                const std::int32_t Z = mid;
                const std::int32_t P = sar15(wrap_add(wrap_mul(X, rot.cos_a), wrap_mul(Z, rot.sin_a)));
                const std::int32_t Q = sar15(wrap_sub(wrap_mul(Z, rot.cos_a), wrap_mul(X, rot.sin_a)));
                const std::int32_t R1 = sar15(wrap_sub(wrap_mul(P, rot.cos_b), wrap_mul(Y, rot.sin_b)));
                const std::int32_t R2 = sar15(wrap_add(wrap_mul(P, rot.sin_b), wrap_mul(Y, rot.cos_b)));
                const std::int32_t rho = tunnel_wall_value_reference(R1, R2, period, amplitude);
                // There is no lower limit here, unlike the planes: any smaller value, even a
                // negative one, counts as inside and moves the depth out.
                if (rho <= 1023) {
                    near = mid;
                    mid = (mid + far) >> 1;
                } else if (rho <= 1039) {
                    point = {wrap_add(Q / 80, texture_offset), R2 / 10, mid};
                    break;
                } else {
                    far = mid;
                    mid = (near + mid) >> 1;
                }
            }
            grid[r * grid_columns + c] = point;
        }
}

void cast_planes_points_reference(GridPoint* grid, int roll, int yaw, int focal, const std::int32_t* sine,
                                  int texture_offset)
{
    // This function takes roll first, but yaw still goes in as the first rotation, so sin_a and
    // cos_a belong to yaw.
    const Rotations rot = rotations(sine, yaw, roll);
    for (int r = 0; r < grid_rows; ++r)
        for (int c = 0; c < grid_columns; ++c) {
            const int x = grid_x(c), y = grid_y(r);
            GridPoint point{0, 0, -1};
            int near = focal, far = grid_far_depth, mid = (focal + grid_far_depth) >> 1;
            for (int i = 0; i < 12; ++i) {
                const std::int32_t X = wrap_mul(x, mid) / focal;
                const std::int32_t Y = wrap_mul(y, mid) / focal;
                const std::int32_t Z = mid;
                const std::int32_t P = sar15(wrap_add(wrap_mul(Z, rot.sin_a), wrap_mul(X, rot.cos_a)));
                const std::int32_t Q = sar15(wrap_sub(wrap_mul(Z, rot.cos_a), wrap_mul(X, rot.sin_a)));
                const std::int32_t R = sar15(wrap_add(wrap_mul(P, rot.cos_b), wrap_mul(Y, rot.sin_b)));
                const std::int32_t S = sar15(wrap_sub(wrap_mul(P, rot.sin_b), wrap_mul(Y, rot.cos_b)));
                // S has a sign, so both planes are tested: 1030 and -1030 are hits, 0 lies between
                // them, and 1041 pulls the depth back in.
                if (S >= -1023 && S <= 1023) {
                    near = mid;
                    mid = (mid + far) >> 1;
                } else if (S >= -1040 && S <= 1040) {
                    point = {wrap_add(Q / 80, texture_offset), R / 20, mid};
                    break;
                } else {
                    far = mid;
                    mid = (near + mid) >> 1;
                }
            }
            grid[r * grid_columns + c] = point;
        }
}

void cast_tunnel_reference(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                           int texture_offset, Pixel* dst, const Pixel* tex)
{
    static GridPoint grid[grid_points];
    cast_tunnel_points_reference(grid, yaw, roll, focal, sine, period, amplitude, texture_offset);
    draw_cells_reference(grid, dst, tex);
}

void cast_planes_reference(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset,
                           Pixel* dst, const Pixel* tex)
{
    // The grid needs no clearing between calls because the cast assigns every point, misses
    // included.
    static GridPoint grid[grid_points];
    cast_planes_points_reference(grid, roll, yaw, focal, sine, texture_offset);
    draw_cells_reference(grid, dst, tex);
}
