// Straightforward forms of the frame-buffer operations, in the loop order in
// which they are defined.
#include "fx/frame_ops_reference.h"

#include <cstdint>

namespace {

// Computes blends, fades, smears and conditional copies one pixel at a time. The arithmetic reads
// colours through byte_of, which counts bytes from the lowest, and leaves byte 3 of the
// destination as it was; the two copies move whole pixels. No state is kept between calls, and
// bounds are left to the caller.
unsigned byte_of(Pixel p, int c)
{
    return (p >> (8 * c)) & 0xFFu;
}

Pixel with_byte(Pixel p, int c, unsigned v)
{
    return (p & ~(0xFFu << (8 * c))) | ((v & 0xFFu) << (8 * c));
}

}  // namespace

void cross_fade_reference(Pixel* dst, const Pixel* a, const Pixel* b, int w)
{
    const unsigned w8 = static_cast<unsigned>(w) & 0xFFu;
    for (int p = 0; p < picture_pixels; ++p) {
        const Pixel pa = a[p], pb = b[p];
        Pixel d = dst[p];
        for (int c = 0; c < 3; ++c) {
            // The weights add up to 255, not 256, so x + y never exceeds 254: at w = 0 a byte of
            // 255 in a becomes (255 * 255) >> 8 = 254.
            const unsigned x = (byte_of(pb, c) * w8) >> 8;
            const unsigned y = (byte_of(pa, c) * (255u - w8)) >> 8;
            d = with_byte(d, c, x + y);
        }
        dst[p] = d;
    }
}

void fade_rect_reference(Pixel* dst, const Pixel* src, int factor, int x0, int y0, int x1, int y1)
{
    const unsigned f = static_cast<unsigned>(factor) & 0xFFu;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const int i = y * screen_width + x;
            const Pixel s = src[i];
            Pixel d = dst[i];
            for (int c = 0; c < 3; ++c) d = with_byte(d, c, (byte_of(s, c) * f) >> 8);
            dst[i] = d;
        }
}

void smear_rows_reference(Pixel* image, int count, int w)
{
    const unsigned w8 = static_cast<unsigned>(w) & 0xFFu;
    unsigned p = 0;  // the run starts at the first pixel of its image
    for (int k = 0; k < count; ++k) {
        const unsigned c = byte_of(image[k], 0);
        // The right neighbour is still unsmeared here; the last step reads image[count], so that
        // pixel must exist.
        const unsigned n = byte_of(image[k + 1], 0);
        // p stays at or below 150, which bounds the sum by 39270. With p = 0, c = 100 and n = 200,
        // s is 700 and o is 21.
        const unsigned s = (p * w8 + c + 3u * n) & 0xFFFFu;
        unsigned o = s >> 5;
        if (o >= 150) o = 150;
        image[k] = (image[k] & 0xFF000000u) | (o * 0x010101u);
        p = o;
    }
}

void copy_opaque_rect_reference(Pixel* dst, const Pixel* src, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int i = y * screen_width + x;
            // The whole pixel is tested, so zero colours with a nonzero byte 3 are still copied.
            if (src[i] != 0) dst[i] = src[i];
        }
}

void copy_masked_scrolled_reference(Pixel* dst, const Pixel* mask, const Pixel* src, int x0, int y0, int x1,
                                    int y1, int offset)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int i = y * screen_width + x;
            // Only the mask decides, so zeros from src are copied too; offset + i must not be
            // negative.
            if (mask[i] != 0) dst[i] = src[(offset + i) % picture_pixels];
        }
}
