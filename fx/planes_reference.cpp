// The straightforward planes: no shortcuts, every step in the order given.
#include "fx/planes_reference.h"

#include <cstdint>

#include "fx/ray_grid.h"
#include "fx/ray_grid_reference.h"
#include "fx/wrap_arithmetic.h"

// Bisects along each grid point's ray in plain scalar steps, giving the values that the faster
// caster is measured against. Every point is searched on its own, from a fresh bracket, and is
// written to grid whether it hit or not; a miss keeps depth -1. focal is a divisor and must not be
// zero.
void cast_planes_points_reference(GridPoint* grid, int roll, int yaw, int focal, const std::int32_t* sine,
                                  int texture_offset)
{
    const std::int32_t sin_a = sine[yaw], cos_a = sine[yaw + 16384];
    const std::int32_t sin_b = sine[roll], cos_b = sine[roll + 16384];
    for (int r = 0; r < grid_rows; ++r)
        for (int c = 0; c < grid_columns; ++c) {
            const int x = grid_x(c), y = grid_y(r);
            GridPoint point{0, 0, -1};
            // With focal 256 the first depth is 16512; if that is inside, near becomes 16512 and
            // the next depth is 24640.
            int near = focal, far = grid_far_depth, mid = (focal + grid_far_depth) >> 1;
            for (int i = 0; i < 12; ++i) {
                const std::int32_t X = wrap_mul(x, mid) / focal;
                const std::int32_t Y = wrap_mul(y, mid) / focal;
                const std::int32_t Z = mid;
                const std::int32_t P = wrap_add(wrap_mul(Z, sin_a), wrap_mul(X, cos_a)) >> 15;
                const std::int32_t Q = wrap_sub(wrap_mul(Z, cos_a), wrap_mul(X, sin_a)) >> 15;
                const std::int32_t R = wrap_add(wrap_mul(P, cos_b), wrap_mul(Y, sin_b)) >> 15;
                const std::int32_t S = wrap_sub(wrap_mul(P, sin_b), wrap_mul(Y, cos_b)) >> 15;
                // The order matters: the second test covers this range too, so it means "on a
                // plane" only once the inside case is gone.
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

void cast_planes_reference(int roll, int yaw, int focal, const std::int32_t* sine, int texture_offset,
                           Pixel* dst, const Pixel* tex)
{
    // Static storage is shared by all calls, so two must not overlap; each call overwrites every
    // point.
    static GridPoint grid[grid_points];
    cast_planes_points_reference(grid, roll, yaw, focal, sine, texture_offset);
    draw_ray_grid_reference(grid, dst, tex);
}
