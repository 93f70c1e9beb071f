/*
 * Chooses the scene by one chain of rising upper bounds, so each test relies on the earlier ones
 * having failed: 249036 fails its own bound and falls to the second band fade.
 */
#include "scenes/schedule_reference.h"

#include "scenes/band_fades_reference.h"
#include "scenes/closing_scenes_reference.h"
#include "scenes/plasma_scenes_reference.h"
#include "scenes/raycast_scenes_reference.h"
#include "scenes/strip_scene_reference.h"

void render_scenes_reference(std::int32_t now)
{
    // Negative times also take this first branch.
    if (now < 100304)
        draw_plasma_intro_reference(now);
    else if (now < 201608)
        draw_plasma_reveal_reference(now);
    else if (now < 249036)
        draw_band_fade_first_reference(now);
    else if (now < 301468)
        draw_band_fade_second_reference(now);
    else if (now < 502987)
        draw_strip_scene_reference(now);
    else if (now < 612763)
        draw_tunnel_scene_reference(now);
    else if (now < 704538)
        draw_planes_scene_reference(now);
    else if (now < 806094)
        draw_stripes_scene_reference(now);
    else
        draw_closing_scene_reference(now);
}
