/*
 * Turns a frame in one of the card's pixel formats, or the 32-bit text picture, into packed red,
 * green, blue bytes. Both functions write to one static buffer and return a pointer to it, so each
 * call overwrites the picture before.
 */
#include "platform/screen/screen_picture.h"

namespace {

// Sizes are not checked against this room, so callers must stay within 1024x768 pixels.
std::uint8_t rgb[1024 * 768 * 3];

// A field of `bits` bits widened to 8 as the renderer widens it: the bits
// repeated from the top.
std::uint8_t widen(unsigned value, int bits)
{
    unsigned out = 0;
    // Filling the low bits lets full intensity reach 255: 5-bit 31 gives 248 | 7, where a shift
    // alone stops at 248.
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        out |= shift >= 0 ? value << shift : value >> -shift;
    return static_cast<std::uint8_t>(out);
}

}  // namespace

ScreenPicture screen_picture_of_frame(const std::uint8_t* pixels, ScreenLayout l)
{
    std::uint8_t* out = rgb;
    for (int y = 0; y < l.height; ++y) {
        // Rows start bytes_per_line apart, which may exceed the visible width, while the output
        // has no gaps.
        const std::uint8_t* p = pixels + static_cast<long>(y) * l.bytes_per_line;
        for (int x = 0; x < l.width; ++x, out += 3) {
            switch (l.bits_per_pixel) {
                case 32:
                case 24: {
                    const int step = l.bits_per_pixel / 8;
                    out[0] = p[x * step + 2];
                    out[1] = p[x * step + 1];
                    out[2] = p[x * step];
                    break;
                }
                case 16:
                case 15: {
                    const unsigned v = p[x * 2] | p[x * 2 + 1] << 8;
                    const int green_bits = l.bits_per_pixel == 16 ? 6 : 5;
                    // Red starts at bit 11 with 6 green bits, at bit 10 with 5.
                    out[0] = widen(v >> (5 + green_bits) & 31, 5);
                    out[1] = widen(v >> 5 & ((1u << green_bits) - 1), green_bits);
                    out[2] = widen(v & 31, 5);
                    break;
                }
                default:  // the index bits as red 3, green 3, blue 2
                    out[0] = widen(p[x] >> 5, 3);
                    out[1] = widen(p[x] >> 2 & 7, 3);
                    out[2] = widen(p[x] & 3, 2);
                    break;
            }
        }
    }
    return ScreenPicture{l.width, l.height, rgb};
}

ScreenPicture screen_picture_of_text(const std::uint32_t* pixels, int width, int height)
{
    std::uint8_t* out = rgb;
    for (int k = 0; k < width * height; ++k, out += 3) {
        out[0] = static_cast<std::uint8_t>(pixels[k] >> 16);
        out[1] = static_cast<std::uint8_t>(pixels[k] >> 8);
        out[2] = static_cast<std::uint8_t>(pixels[k]);
    }
    return ScreenPicture{width, height, rgb};
}
