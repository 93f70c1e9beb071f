// The application icon: the show's logo, the gold ring emblem the show cuts
// from its backdrop, framed square on a transparent ground.
#pragma once

#include <cstdint>
#include <cstdio>

// The freedesktop hicolor sizes the icon is drawn at.
constexpr int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int window_icon_size = 64;

// Draws the icon size x size as R,G,B,A bytes (not premultiplied) from the
// decoded pack: every icon pixel is the exact area average of the logo
// pixels it covers, so no size is smeared more than its scale requires.
// Needs decode_assets() to have run over the drawn chunks.
void draw_icon(int size, std::uint8_t* rgba);

// A 32-bit BMP with an alpha channel (a BITMAPV4 header with bit fields),
// as SDL_LoadBMP reads it for a window icon; false when a write fails.
bool write_icon_bmp(std::FILE* file, const std::uint8_t* rgba, int size);
