// Nearest-neighbour scaling of a 320x200 RGB picture to the capture's size.
// At 1600x1200 every pixel becomes an exact 5x6 block; other sizes repeat
// some columns or rows once more than others.
#pragma once

#include <cstdint>
#include <vector>

struct ScaleMap {
    int width = 0;
    int height = 0;
    std::vector<int> source_x;  // per output column, the source byte offset in a row
    std::vector<int> source_y;  // per output row, the source row
};

ScaleMap make_scale_map(int width, int height);
void scale_picture(const ScaleMap& map, const std::uint8_t* rgb, std::uint8_t* out);
