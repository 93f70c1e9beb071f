// The builder's own 5x7 lettering: one grid per character, drawn either as
// square cells (small labels) or as joined round dots (bold display type).
#pragma once

#include "canvas.h"

constexpr int glyph_columns = 5;
constexpr int glyph_rows = 7;

// True when cell (col, row) of the character is lit; unknown characters
// are blank.
bool glyph_cell(char ch, int col, int row);

// Square cells of scale x scale pixels; characters advance 6 cells.
void draw_label(Canvas c, int x, int y, const char* text, int scale, std::uint8_t value);
int label_width(const char* text, int scale);

// Bold type: every lit cell of size cell becomes a dot of radius dot
// (both in pixels, doubled internally) joined to its lit neighbours, so
// strokes are smooth and diagonals continuous. Characters advance
// 5 * cell + gap pixels.
void draw_bold(Canvas c, int x, int y, const char* text, int cell, int dot2, int gap, std::uint8_t value);
int bold_width(const char* text, int cell, int gap);
