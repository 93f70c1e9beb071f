// The decoders and the decode plan: every chunk of pack_area becomes its
// 32-bit image (0x00RRGGBB), some softened by the blurs.
#include "assets/images.h"

#include <cstring>

#include "assets/asset_pack.h"
#include "fx/blur.h"
#include "fx/frame_ops.h"

alignas(64) FrameBuffer mask_a;
alignas(64) FrameBuffer mask_b;
alignas(64) FrameBuffer mask_c;
alignas(64) FrameBuffer pic_wide;
alignas(64) FrameBuffer pic_a;
alignas(64) FrameBuffer pic_b;
alignas(64) FrameBuffer pic_c;
alignas(64) FrameBuffer sparkle_layer;
alignas(64) Texture tex_bits;
alignas(64) Texture tex_wide;
alignas(64) Pixel band[band_width * band_height];
alignas(64) Pixel strip[strip_width * strip_height];
alignas(64) Pixel logo[logo_width * logo_height];
alignas(64) Pixel sprite[sprite_width * sprite_height];
Pixel* saved_frame = nullptr;

namespace {

constexpr int saved_frame_offset = 25968;  // chunk 6 onwards, 256,000 bytes
static_assert(saved_frame_offset == chunk_places[6].offset);
static_assert(saved_frame_offset + picture_bytes <= pack_unpacked_size);
static_assert(saved_frame_offset % 16 == 0, "saved_frame keeps the pixels' alignment");

constexpr Pixel white = 0x00FFFFFFu;
constexpr Pixel light_blue = 0x007F7FFFu;  // red 127, green 127, blue 255
constexpr Pixel cream = 0x00C8C892u;       // red 200, green 200, blue 146

// Palette entries as pixels: red, green, blue in the chunk, blue first in memory.
struct PixelPalette {
    Pixel entry[256];
};

PixelPalette palette_pixels(const std::uint8_t* palette)
{
    PixelPalette p;
    for (int e = 0; e < 256; ++e)
        p.entry[e] = static_cast<Pixel>(palette[3 * e]) << 16 | static_cast<Pixel>(palette[3 * e + 1]) << 8 |
                     palette[3 * e + 2];
    return p;
}

// Both 1-bit decoders: bit j of byte i is pixel 8i + j.
void decode_bits(Pixel* dst, const std::uint8_t* src, int bytes, Pixel set, Pixel clear)
{
    for (int i = 0; i < bytes; ++i) {
        const unsigned b = src[i];
        for (int j = 0; j < 8; ++j) dst[8 * i + j] = (b >> j & 1u) != 0 ? set : clear;
    }
}

const std::uint8_t* chunk(int number)
{
    return pack_area + chunk_places[number].offset;
}

void blur_twice(DecodeBlurs::Blur blur, Pixel* image, int bytes)
{
    blur(reinterpret_cast<std::uint8_t*>(image), bytes);
    blur(reinterpret_cast<std::uint8_t*>(image), bytes);
}

}  // namespace

void run_decode_plan(DecodeBlurs blurs)
{
    decode_mask(mask_a, chunk(1));

    decode_wide(pic_wide, chunk(3), chunk(2), picture_pixels);
    blur_twice(blurs.b320, pic_wide, picture_bytes);

    decode_mask(mask_b, chunk(4));
    blur_twice(blurs.b320, mask_b, picture_bytes);

    decode_indexed(band, chunk(15), chunk(16), band_width * band_height);
    decode_indexed(pic_c, chunk(18), chunk(17), picture_pixels);

    const std::uint8_t* strip_triples = chunk(14);
    for (int k = 0; k < strip_width * strip_height; ++k) strip[k] = strip_triples[3 * k] == 0xFF ? cream : 0;
    blurs.b20(reinterpret_cast<std::uint8_t*>(strip), static_cast<int>(sizeof strip));

    clear_buffer(sparkle_layer, 0, frame_storage_bytes);

    // The logo is cut from the decoded pic_c: a 46x44 window at column 135, row 3.
    for (int y = 0; y < logo_height; ++y)
        for (int x = 0; x < logo_width; ++x) {
            const Pixel p = pic_c[(3 + y) * screen_width + 135 + x];
            const unsigned sum = (p & 0xFFu) + (p >> 8 & 0xFFu) + (p >> 16 & 0xFFu);
            logo[y * logo_width + x] = sum > 229 ? white : 0;
        }
    blur_twice(blurs.b46, logo, static_cast<int>(sizeof logo));

    // The sprite's triples are already blue, green, red.
    const std::uint8_t* sprite_triples = chunk(5);
    for (int k = 0; k < sprite_width * sprite_height; ++k)
        sprite[k] = static_cast<Pixel>(sprite_triples[3 * k]) |
                    static_cast<Pixel>(sprite_triples[3 * k + 1]) << 8 |
                    static_cast<Pixel>(sprite_triples[3 * k + 2]) << 16;

    decode_indexed(pic_b, chunk(13), chunk(12), picture_pixels);

    decode_two_tone(tex_bits, chunk(7));
    blur_twice(blurs.b256, tex_bits, frame_storage_bytes);

    decode_indexed(pic_a, chunk(11), chunk(10), picture_pixels);

    decode_wide(tex_wide, chunk(9), chunk(8), texture_pixels);
    blur_twice(blurs.b256, tex_wide, frame_storage_bytes);

    // Chunk 6 is decoded last: from here on the bytes from its offset are free.
    decode_mask(mask_c, chunk(6));
    saved_frame = reinterpret_cast<Pixel*>(pack_area + saved_frame_offset);
}

void decode_mask(Pixel* dst, const std::uint8_t* src)
{
    decode_bits(dst, src, picture_pixels / 8, white, 0);
}

void decode_two_tone(Pixel* dst, const std::uint8_t* src)
{
    decode_bits(dst, src, texture_pixels / 8, 0, light_blue);
}

void decode_indexed(Pixel* dst, const std::uint8_t* src, const std::uint8_t* palette, int count)
{
    const PixelPalette p = palette_pixels(palette);
    for (int i = 0; i < count; ++i) dst[i] = p.entry[src[i]];
}

void decode_wide(Pixel* dst, const std::uint8_t* src, const std::uint8_t* palette, int count)
{
    const PixelPalette p = palette_pixels(palette);
    for (int i = 0; i < count; ++i) dst[i] = p.entry[src[i / 8]];
}

void decode_assets()
{
    run_decode_plan({blur_320, blur_20, blur_256, blur_46});
}
