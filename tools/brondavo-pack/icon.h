// The application icon: the show's emblem, a gold ring around a bold B lit
// from the top left, drawn from one geometry as PNGs at every size and as
// the scalable SVG, so that every size is the same picture.
#pragma once

#include <cstdint>
#include <cstdio>

// The freedesktop hicolor sizes the icon is drawn at.
constexpr int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int largest_icon_size = 512;
constexpr int window_icon_size = 64;

// Draws the icon size x size as R,G,B,A bytes (not premultiplied): each
// pixel is the area the emblem covers of it, sampled 4x4 with the edge's
// distance giving each sample's coverage, so edges are smooth at 16 pixels
// and at 512.
void draw_icon(int size, std::uint8_t* rgba);

// The same icon as SVG: the same strokes, widths and gradient; false when a
// write fails.
bool write_icon_svg(std::FILE* file);

// A 32-bit BMP with an alpha channel (a BITMAPV4 header with bit fields),
// as SDL_LoadBMP reads it for a window icon; false when a write fails.
bool write_icon_bmp(std::FILE* file, const std::uint8_t* rgba, int size);
