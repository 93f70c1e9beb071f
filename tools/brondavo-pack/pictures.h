// Every chunk of the pack, drawn from scratch. Each function writes its
// chunk (and its palette) into unpacked_pack.
#pragma once

#include <cstdint>

void draw_mask_a();    // chunk 1: title lettering, the plasma's stencil
void draw_pic_wide();  // chunks 3 and 2: colour bands of 8-pixel runs
void draw_mask_b();    // chunk 4: revealed band by band in scene 2
void draw_sprite();    // chunk 5: the sparkle glint
void draw_mask_c();    // chunk 6: lettering seen through the closing stripes
void draw_tex_bits();  // chunk 7: the tunnel wall
void draw_tex_wide();  // chunks 9 and 8: floor and ceiling tiles
void draw_pic_a();     // chunks 11 and 10: cockpit frame, white windows
void draw_pic_b();     // chunks 13 and 12: porthole frame, red windows
void draw_strip();     // chunk 14: glyphs for the scrolling windows
void draw_band();      // chunks 15 and 16: the title banner
void draw_pic_c();     // chunks 18 and 17: the strip scene's backdrop

// The cockpit frame with its grain scaled by grain_scale/16: the length
// fitting mixes the plain and the grainy picture.
void draw_pic_a_with_grain(std::uint8_t* out, int grain_scale);

void draw_all_chunks();
