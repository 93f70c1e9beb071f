/*
 * Finds each output column's and row's source once, in make_scale_map, so that scale_picture only
 * follows the tables; out must hold width * height * 3 bytes.
 */
#include "tools/common/scale.h"

#include <cstring>

#include "fx/image.h"

ScaleMap make_scale_map(int width, int height)
{
    ScaleMap map;
    map.width = width;
    map.height = height;
    // Dividing before the * 3 keeps each offset on a pixel's first byte: at width 1600, column 7
    // gives 7 * 320 / 1600 = 1, so byte 3.
    for (int x = 0; x < width; ++x) map.source_x.push_back(x * screen_width / width * 3);
    for (int y = 0; y < height; ++y) map.source_y.push_back(y * screen_height / height);
    return map;
}

void scale_picture(const ScaleMap& map, const std::uint8_t* rgb, std::uint8_t* out)
{
    const std::size_t row_bytes = static_cast<std::size_t>(map.width) * 3;
    for (int y = 0; y < map.height; ++y) {
        std::uint8_t* row = out + row_bytes * static_cast<std::size_t>(y);
        if (y > 0 && map.source_y[y] == map.source_y[y - 1]) {
            std::memcpy(row, row - row_bytes, row_bytes);  // the same source row again
            continue;
        }
        const std::uint8_t* src = rgb + map.source_y[y] * screen_width * 3;
        for (int x = 0; x < map.width; ++x) {
            const std::uint8_t* p = src + map.source_x[x];
            row[3 * x + 0] = p[0];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[2];
        }
    }
}
