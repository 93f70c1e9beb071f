// A contact sheet: frames side by side in a grid, each labelled with its T
// and its second of the video (as --from reads it), drawn in a tiny
// built-in font.
#pragma once

#include <cstdint>
#include <vector>

#include "fx/image.h"

constexpr int sheet_max_frames = 20;
constexpr int sheet_gap = 8;
constexpr int sheet_glyph_scale = 2;
constexpr int sheet_label_height = 5 * sheet_glyph_scale + 8;
constexpr int sheet_cell_width = screen_width + sheet_gap;
constexpr int sheet_cell_height = screen_height + sheet_label_height;

struct ContactSheet {
    int columns = 0;
    int rows = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// A sheet for `count` frames (at most sheet_max_frames), nearly square.
ContactSheet make_contact_sheet(int count);

// The sheet slot of frame `index` of `count`, or -1: a sheet holds every
// frame, or of longer runs sheet_max_frames evenly spaced ones, slot j
// holding frame floor(j * count / sheet_max_frames).
int sheet_slot(std::int64_t index, std::int64_t count);

// Frame `rgb` (320x200 R,G,B) at T into its slot, with its label.
void sheet_place(ContactSheet* sheet, int slot, const std::uint8_t* rgb, std::int32_t t);
