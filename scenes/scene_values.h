// The values each scene derives from the frame's time before it draws: fade
// factors, window offsets, weights, camera parameters. Kept apart from the
// pixel loops so that every one of them can be checked on its own.
#pragma once

#include <cstdint>

#include "scenes/schedule.h"

// Scenes 1 and 2: the window over AngleTable and scene 1's fade-in.
struct PlasmaWindow {
    int wy;  // rows, -64..64
    int wx;  // columns, -80..80
};
PlasmaWindow plasma_window(std::int32_t now);
int intro_fade_factor(std::int32_t now);

// Scenes 3 and 4: one ramp down from start to turn and up again to end.
struct BandFadeTimes {
    std::int32_t start;
    std::int32_t turn;
    std::int32_t end;
};
constexpr BandFadeTimes band_fade_first_times{scene3_start, 230876, scene4_start};
constexpr BandFadeTimes band_fade_second_times{scene4_start, 281806, scene5_start};
int band_fade_factor(BandFadeTimes times, std::int32_t now);

// Scene 5.
int strip_scroll(std::int32_t now);           // 787 down to 0
int strip_window_top(int speed, int scroll);  // first strip row shown, 0..299
constexpr std::int32_t strip_cross_fade_end = 327680;
int strip_cross_fade_weight(std::int32_t now);  // for now < strip_cross_fade_end
constexpr std::int32_t sparkles_start = 403047;
std::int32_t sparkle_target(std::int32_t now);  // for now >= sparkles_start
constexpr std::int32_t logo_after = 483325;     // logo drawn while now > logo_after
int logo_weight(std::int32_t now);              // 1..255

// Scenes 6 and 7.
constexpr int raycast_cycle_count = 65536;
int raycast_cycle(std::int32_t now);  // 0 .. raycast_cycle_count - 1
int tunnel_period(int cycle);
int tunnel_amplitude(int cycle);
int planes_focal_distance(int cycle);
int raycast_texture_offset(int cycle);

// Scenes 8 and 9.
constexpr int stripe_window_count = 6;
struct StripeWindow {
    std::int32_t from;  // active while from <= now < until
    std::int32_t until;
    int first_row;
    int last_row;
};
StripeWindow stripe_window(int k);  // k = 1..6
int stripe_offset(std::int32_t now);
int smear_weight(std::int32_t now, int divisor);    // divisor 8 in scene 8, 4 in scene 9
constexpr std::int32_t volume_fade_after = 856094;  // volume written while now > this
int closing_volume(std::int32_t now);
int closing_fade_factor(std::int32_t now);
