// The decoded 32-bit images, the four decoders and the decode plan.
#pragma once

#include <cstdint>

#include "fx/image.h"

// 320x200 images, each with the storage of a FrameBuffer.
alignas(64) extern FrameBuffer mask_a;
alignas(64) extern FrameBuffer mask_b;
alignas(64) extern FrameBuffer mask_c;
alignas(64) extern FrameBuffer pic_wide;
alignas(64) extern FrameBuffer pic_a;
alignas(64) extern FrameBuffer pic_b;
alignas(64) extern FrameBuffer pic_c;
alignas(64) extern FrameBuffer sparkle_layer;

// 256x256 textures.
alignas(64) extern Texture tex_bits;
alignas(64) extern Texture tex_wide;

// Smaller images, stride equal to width.
constexpr int band_width = 320, band_height = 80;
constexpr int strip_width = 20, strip_height = 330;
constexpr int logo_width = 46, logo_height = 44;
constexpr int sprite_width = 20, sprite_height = 20;
alignas(64) extern Pixel band[band_width * band_height];
alignas(64) extern Pixel strip[strip_width * strip_height];
alignas(64) extern Pixel logo[logo_width * logo_height];
alignas(64) extern Pixel sprite[sprite_width * sprite_height];

// The 320x200 picture (no spare tail) inside pack_area from chunk 6's offset
// on; fixed by decode_assets.
extern Pixel* saved_frame;

// Decoders: destination first, then the source chunk, then the palette.
void decode_mask(Pixel* dst, const std::uint8_t* src);      // 64,000 pixels
void decode_two_tone(Pixel* dst, const std::uint8_t* src);  // 65,536 pixels
void decode_indexed(Pixel* dst, const std::uint8_t* src, const std::uint8_t* palette, int count);
void decode_wide(Pixel* dst, const std::uint8_t* src, const std::uint8_t* palette, int count);

// The blurs the decode plan runs, one per image width (see fx/blur.h).
struct DecodeBlurs {
    using Blur = void (*)(std::uint8_t* image, int n);
    Blur b320, b20, b256, b46;
};

// Runs the whole decode plan over pack_area with the given blurs.
void run_decode_plan(DecodeBlurs blurs);
// run_decode_plan with the fast blurs.
void decode_assets();
