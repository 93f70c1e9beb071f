// The web build's frame cost, scene by scene, under Node.js: every scene's
// frames in show order as bench/scenes/scenes_bench.cpp draws them natively
// (about seventy frames a second of demo time), and the plain copy of one
// picture's bytes for a floor, so that both builds are read as ratios.
//   cd build-web && node brondavo-web-bench.js [SECONDS_PER_SCENE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "bench/scenes/scene_steps.h"
#include "scenes/band_fades.h"
#include "scenes/closing_scenes.h"
#include "scenes/frame.h"
#include "scenes/plasma_scenes.h"
#include "scenes/raycast_scenes.h"
#include "scenes/scene_state.h"
#include "scenes/schedule.h"
#include "scenes/sparkle_random.h"
#include "scenes/strip_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// Microseconds a frame, the fastest of five runs of at least `seconds` / 5.
double scene_cost(void (*draw)(std::int32_t), std::int32_t from, std::int32_t until, double seconds)
{
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        reset_show_state();
        std::int32_t now = from;
        long frames = 0;
        const Clock::time_point start = Clock::now();
        double elapsed = 0;
        while (elapsed < seconds / 5) {
            for (int k = 0; k < 16; ++k, ++frames) {
                draw(now);
                now += frame_step;
                if (now >= until) {
                    now = from;
                    reset_show_state();
                }
            }
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        }
        const double per_frame = elapsed * 1e6 / static_cast<double>(frames);
        if (per_frame < best) best = per_frame;
    }
    return best;
}

alignas(64) unsigned char copy_from[picture_bytes], copy_to[picture_bytes];
volatile unsigned char copied;  // so that the copy is not left out

void copy_picture(std::int32_t now)
{
    copy_from[now & 0xFFFF] = static_cast<unsigned char>(now);
    std::memcpy(copy_to, copy_from, sizeof copy_to);
    copied = copy_to[(now * 7) & 0xFFFF];
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    load_asset_pack();
    build_lookup_tables();
    decode_assets();
    const struct {
        const char* name;
        void (*draw)(std::int32_t);
        std::int32_t from, until;
    } scenes[] = {
        {"copy floor 256000", copy_picture, 0, 1 << 30},
        {"scene1 plasma intro", draw_plasma_intro, scene1_start, scene2_start},
        {"scene2 plasma reveal", draw_plasma_reveal, scene2_start, scene3_start},
        {"scene3 band fade first", draw_band_fade_first, scene3_start, scene4_start},
        {"scene4 band fade second", draw_band_fade_second, scene4_start, scene5_start},
        {"scene5 strip", draw_strip_scene, scene5_start, scene6_start},
        {"scene6 tunnel", draw_tunnel_scene, scene6_start, scene7_start},
        {"scene7 planes", draw_planes_scene, scene7_start, scene8_start},
        {"scene8 stripes", draw_stripes_scene, scene8_start, scene9_start},
        {"scene9 closing", draw_closing_scene, scene9_start, show_end},
        {"whole show", render_scenes, 655, show_end},
    };
    double floor = 0;
    for (const auto& s : scenes) {
        const double us = scene_cost(s.draw, s.from, s.until, seconds);
        if (floor == 0) floor = us;
        std::printf("%-26s %9.2f us %8.2fx copy\n", s.name, us, us / floor);
    }
    return 0;
}
