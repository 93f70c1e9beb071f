/*
 * Runs twelve drawing routines one after another in a fixed order, passing them no arguments.
 */
#include "pictures.h"

void draw_all_chunks()
{
    draw_mask_a();
    draw_pic_wide();
    draw_mask_b();
    draw_sprite();
    draw_mask_c();
    draw_tex_bits();
    draw_tex_wide();
    draw_pic_a();
    draw_pic_b();
    draw_strip();
    draw_band();
    draw_pic_c();
}
