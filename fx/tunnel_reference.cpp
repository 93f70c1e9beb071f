// The straightforward tunnel: no shortcuts, every step in the order given.
#include "fx/tunnel_reference.h"

#include <cmath>
#include <cstdint>

#include "fx/ray_grid.h"
#include "fx/ray_grid_reference.h"
#include "fx/wrap_arithmetic.h"

// Bisects on depth along one ray per grid point to find the wall of a wavy tube, then hands the
// filled grid to the drawing pass. Each trial depth becomes a position in the tube's frame, and
// its wall value, a rounded radius plus this wave term, picks the half to keep. The sine table
// must be readable 16384 entries past both angles, where the cosines are taken.
std::int32_t tunnel_wave_term_reference(std::int32_t r1, std::int32_t r2, int period, int amplitude)
{
    const long double theta =
        (r1 == 0 && r2 == 0) ? 0.0L : atan2l(static_cast<long double>(r2), static_cast<long double>(r1));
    // Period 256 gives 2 * theta, two waves round the tube; a negative period flips the sine's
    // sign. Period must not be 0.
    const long double argument = theta * 512.0L / static_cast<long double>(period);
    const long double value = static_cast<long double>(amplitude) * sinl(argument);
    // Ties to even in the default rounding mode; kept to 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(llrintl(value)));
}

std::int32_t tunnel_wall_value_reference(std::int32_t r1, std::int32_t r2, int period, int amplitude)
{
    const std::int32_t n = wrap_add(wrap_mul(r1, r1), wrap_mul(r2, r2));
    // A sum of squares that wrapped negative has no root; like the FPU's
    // conversion of the invalid result, it counts as the most negative value.
    const std::int32_t s =
        n < 0 ? INT32_MIN : static_cast<std::int32_t>(llrintl(sqrtl(static_cast<long double>(n))));
    // After a wrapped square sum, a wave term of -1 wraps INT32_MIN to INT32_MAX, beyond the wall;
    // a term of 0 or more leaves it inside.
    return wrap_add(s, tunnel_wave_term_reference(r1, r2, period, amplitude));
}

void cast_tunnel_points_reference(GridPoint* grid, int yaw, int roll, int focal, const std::int32_t* sine,
                                  int period, int amplitude, int texture_offset)
{
    const std::int32_t sin_a = sine[yaw], cos_a = sine[yaw + 16384];
    const std::int32_t sin_b = sine[roll], cos_b = sine[roll + 16384];
    for (int r = 0; r < grid_rows; ++r)
        for (int c = 0; c < grid_columns; ++c) {
            const int x = grid_x(c), y = grid_y(r);
            // Depth -1 stays if no trial depth lands on the wall.
            GridPoint point{0, 0, -1};
            int near = focal, far = grid_far_depth, mid = (focal + grid_far_depth) >> 1;
            for (int i = 0; i < 14; ++i) {
                // Division truncates toward zero, but the shifts below round down: -1 / 2 is 0, -1
                // >> 1 is -1. They are not interchangeable.
                const std::int32_t X = wrap_mul(x, mid) / focal;
                const std::int32_t Y = wrap_mul(y, mid) / focal;
                const std::int32_t Z = mid;
                const std::int32_t P = wrap_add(wrap_mul(X, cos_a), wrap_mul(Z, sin_a)) >> 15;
                const std::int32_t Q = wrap_sub(wrap_mul(Z, cos_a), wrap_mul(X, sin_a)) >> 15;
                const std::int32_t R1 = wrap_sub(wrap_mul(P, cos_b), wrap_mul(Y, sin_b)) >> 15;
                const std::int32_t R2 = wrap_add(wrap_mul(P, sin_b), wrap_mul(Y, cos_b)) >> 15;
                const std::int32_t rho = tunnel_wall_value_reference(R1, R2, period, amplitude);
                if (rho <= 1023) {
                    near = mid;
                    mid = (mid + far) >> 1;
                } else if (rho <= 1039) {
                    // Q runs along the tube: Q = 805 with offset 3 gives 13.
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

void cast_tunnel_reference(int yaw, int roll, int focal, const std::int32_t* sine, int period, int amplitude,
                           int texture_offset, Pixel* dst, const Pixel* tex)
{
    // Static, so overlapping calls would overwrite each other's points.
    static GridPoint grid[grid_points];
    cast_tunnel_points_reference(grid, yaw, roll, focal, sine, period, amplitude, texture_offset);
    draw_ray_grid_reference(grid, dst, tex);
}
