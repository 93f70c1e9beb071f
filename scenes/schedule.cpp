/*
 * Picks the scene whose range holds now and lets it draw; a time equal to a start belongs to the
 * later scene.
 */
#include "scenes/schedule.h"

#include "scenes/band_fades.h"
#include "scenes/closing_scenes.h"
#include "scenes/plasma_scenes.h"
#include "scenes/raycast_scenes.h"
#include "scenes/scene_values.h"
#include "scenes/strip_scene.h"

void render_scenes(std::int32_t now)
{
    if (now < scene2_start)
        draw_plasma_intro(now);
    else if (now < scene3_start)
        draw_plasma_reveal(now);
    else if (now < scene4_start)
        draw_band_fade_first(now);
    else if (now < scene5_start)
        draw_band_fade_second(now);
    else if (now < scene6_start)
        draw_strip_scene(now);

    // The ranges do not overlap, so at most one of these runs; from show_end on none does and
    // frame stays as it was.
    if (now >= scene6_start && now < scene7_start) draw_tunnel_scene(now);
    if (now >= scene7_start && now < scene8_start) draw_planes_scene(now);
    if (now >= scene8_start && now < scene9_start) draw_stripes_scene(now);
    if (now >= scene9_start && now < show_end) draw_closing_scene(now);
}
