#include "icon.h"

#include <vector>

#include "assets/images.h"

namespace {

// The logo is the 46x44 window at column 135, row 3 of the backdrop,
// and the emblem's pixels are those the show's logo threshold keeps.
// One transparent row above and below make it square, the ring centred.
constexpr int logo_x0 = 135, logo_y0 = 3;
constexpr int frame_side = logo_width;  // 46
constexpr int frame_top = (frame_side - logo_height) / 2;

struct Premultiplied {
    double r, g, b, a;
};

Premultiplied frame_pixel(int x, int y)
{
    const int ly = y - frame_top;
    if (ly < 0 || ly >= logo_height) return {0, 0, 0, 0};
    const Pixel p = pic_c[(logo_y0 + ly) * screen_width + logo_x0 + x];
    const unsigned r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    if (r + g + b <= 229) return {0, 0, 0, 0};  // the halo and the sky around the ring
    return {static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), 255};
}

// How much of source cell i (of the frame's side) the output cell j of
// `size` covers, in source cells.
double overlap(int i, int j, int size)
{
    const double scale = static_cast<double>(frame_side) / size;
    const double lo = j * scale, hi = (j + 1) * scale;
    const double a = lo > i ? lo : i, b = hi < i + 1 ? hi : i + 1;
    return b > a ? b - a : 0;
}

void put32(std::vector<std::uint8_t>* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(std::vector<std::uint8_t>* out, std::uint32_t v)
{
    out->push_back(static_cast<std::uint8_t>(v));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

void draw_icon(int size, std::uint8_t* rgba)
{
    const double scale = static_cast<double>(frame_side) / size;
    for (int oy = 0; oy < size; ++oy)
        for (int ox = 0; ox < size; ++ox) {
            Premultiplied sum{0, 0, 0, 0};
            const int x_first = static_cast<int>(ox * scale), y_first = static_cast<int>(oy * scale);
            for (int sy = y_first; sy < frame_side && sy < (oy + 1) * scale; ++sy)
                for (int sx = x_first; sx < frame_side && sx < (ox + 1) * scale; ++sx) {
                    const double w = overlap(sx, ox, size) * overlap(sy, oy, size);
                    const Premultiplied p = frame_pixel(sx, sy);
                    sum.r += w * p.r * p.a / 255;
                    sum.g += w * p.g * p.a / 255;
                    sum.b += w * p.b * p.a / 255;
                    sum.a += w * p.a;
                }
            const double area = scale * scale;
            const double a = sum.a / area;
            std::uint8_t* out = rgba + 4 * (oy * size + ox);
            if (a < 0.5) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Back from premultiplied: the colour of the covered emblem only.
            out[0] = static_cast<std::uint8_t>(sum.r / sum.a * 255 + 0.5);
            out[1] = static_cast<std::uint8_t>(sum.g / sum.a * 255 + 0.5);
            out[2] = static_cast<std::uint8_t>(sum.b / sum.a * 255 + 0.5);
            out[3] = static_cast<std::uint8_t>(a + 0.5);
        }
}

bool write_icon_bmp(std::FILE* file, const std::uint8_t* rgba, int size)
{
    constexpr std::uint32_t header_bytes = 14, info_bytes = 108;  // BITMAPV4HEADER
    const std::uint32_t pixel_bytes = static_cast<std::uint32_t>(size) * size * 4;
    std::vector<std::uint8_t> bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    put32(&bmp, header_bytes + info_bytes + pixel_bytes);
    put32(&bmp, 0);
    put32(&bmp, header_bytes + info_bytes);
    put32(&bmp, info_bytes);
    put32(&bmp, static_cast<std::uint32_t>(size));
    put32(&bmp, static_cast<std::uint32_t>(size));  // positive: the bottom row first
    put16(&bmp, 1);
    put16(&bmp, 32);
    put32(&bmp, 3);  // BI_BITFIELDS
    put32(&bmp, pixel_bytes);
    put32(&bmp, 2835);  // 72 dots an inch
    put32(&bmp, 2835);
    put32(&bmp, 0);
    put32(&bmp, 0);
    put32(&bmp, 0x00FF0000);  // red, green, blue and alpha masks
    put32(&bmp, 0x0000FF00);
    put32(&bmp, 0x000000FF);
    put32(&bmp, 0xFF000000);
    put32(&bmp, 0x73524742);                      // 'sRGB'
    for (int i = 0; i < 12; ++i) put32(&bmp, 0);  // end points and gamma, unused with sRGB
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = rgba + 4 * (y * size + x);
            bmp.push_back(p[2]);
            bmp.push_back(p[1]);
            bmp.push_back(p[0]);
            bmp.push_back(p[3]);
        }
    return std::fwrite(bmp.data(), 1, bmp.size(), file) == bmp.size();
}
