/*
 * Checks the image decoders in two ways: single decoders run on small hand-made buffers, and the
 * whole of decode_assets runs on a pack written straight into pack_area. The pack and the decoded
 * images are globals shared by the tests, so each DecodePlan test fills the pack before it decodes
 * and then reads the images. Some tests change or reread pack chunks after a decode, which works
 * only while decode_assets leaves those chunks as they were.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/images_reference.h"
#include "tests/common/noise.h"

namespace {

// The top byte is non-zero, while the pixels expected from the decoders have a zero top byte, so
// an untouched pixel cannot pass for a decoded one.
constexpr Pixel sentinel = 0xDEADBEEFu;

// The eight extra pixels keep the check just past a full-size image inside the vector, and catch a
// decoder that writes beyond its count.
std::vector<Pixel> sentinel_image()
{
    return std::vector<Pixel>(frame_storage_pixels + 8, sentinel);
}

// Points into the pack itself, so writing through it changes what the next decode_assets reads.
std::uint8_t* chunk(int number)
{
    return pack_area + chunk_places[number].offset;
}

void fill_pack_with_noise(std::uint32_t seed)
{
    // Byte i depends only on seed + i, so neighbouring seeds give the same noise shifted by one
    // byte: byte 0 for seed 7 is byte 1 for seed 6.
    for (int i = 0; i < pack_unpacked_size; ++i)
        pack_area[i] = static_cast<std::uint8_t>(mix(seed + static_cast<std::uint32_t>(i)));
}

// Entry e takes bytes 3e to 3e + 2, so entry 255 ends at byte 767 of a 768-byte palette.
void set_palette_entry(std::uint8_t* palette, int e, int red, int green, int blue)
{
    palette[3 * e] = static_cast<std::uint8_t>(red);
    palette[3 * e + 1] = static_cast<std::uint8_t>(green);
    palette[3 * e + 2] = static_cast<std::uint8_t>(blue);
}

TEST(Decoders, MaskIsLeastSignificantBitFirst)
{
    std::vector<std::uint8_t> src(8000, 0);
    src[0] = 0x01;
    // Bit 7 of byte 1 is pixel 8 + 7 = 15, and the eight bits of byte 7999 are pixels 63,992 to
    // 63,999.
    src[1] = 0x80;
    src[7999] = 0xFF;
    std::vector<Pixel> dst = sentinel_image();
    decode_mask(dst.data(), src.data());
    EXPECT_EQ(dst[0], 0x00FFFFFFu);
    for (int p = 1; p < 15; ++p) EXPECT_EQ(dst[static_cast<std::size_t>(p)], 0u) << p;
    EXPECT_EQ(dst[15], 0x00FFFFFFu);
    EXPECT_EQ(dst[63992], 0x00FFFFFFu);
    EXPECT_EQ(dst[63999], 0x00FFFFFFu);
    EXPECT_EQ(dst[64000], sentinel);  // 64,000 pixels and no more
}

TEST(Decoders, TwoToneSetBitsAreBlack)
{
    std::vector<std::uint8_t> src(8192, 0);
    src[0] = 0xFF;
    // Bit 1 of the last byte is pixel 8191 * 8 + 1 = 65,529; its neighbours stay in the light
    // tone, which pins the bit order at the end too.
    src[8191] = 0x02;
    std::vector<Pixel> dst = sentinel_image();
    decode_two_tone(dst.data(), src.data());
    for (int p = 0; p < 8; ++p) EXPECT_EQ(dst[static_cast<std::size_t>(p)], 0u) << p;
    for (int p = 8; p < 16; ++p) EXPECT_EQ(dst[static_cast<std::size_t>(p)], 0x007F7FFFu) << p;
    EXPECT_EQ(dst[65528], 0x007F7FFFu);
    EXPECT_EQ(dst[65529], 0u);
    EXPECT_EQ(dst[65535], 0x007F7FFFu);
    EXPECT_EQ(dst[65536], sentinel);
}

TEST(Decoders, IndexedLooksUpRedGreenBlueEntries)
{
    std::vector<std::uint8_t> palette(768, 0);
    set_palette_entry(palette.data(), 7, 10, 20, 30);
    set_palette_entry(palette.data(), 255, 255, 0, 1);
    std::vector<std::uint8_t> src(64000, 7);
    src[1] = 255;
    // The source holds 64,000 bytes in both rounds, so at 25,600 it is the count alone that must
    // stop the decoder.
    for (const int count : {25600, 64000}) {
        std::vector<Pixel> dst = sentinel_image();
        decode_indexed(dst.data(), src.data(), palette.data(), count);
        // 10, 20, 30 are 0x0A, 0x14, 0x1E: red lands in bits 16 to 23 and blue in the low byte.
        EXPECT_EQ(dst[0], 0x000A141Eu);
        EXPECT_EQ(dst[1], 0x00FF0001u);
        EXPECT_EQ(dst[static_cast<std::size_t>(count - 1)], 0x000A141Eu);
        EXPECT_EQ(dst[static_cast<std::size_t>(count)], sentinel);
    }
}

TEST(Decoders, WidePaintsRunsOfEight)
{
    std::vector<std::uint8_t> palette(768);
    for (int i = 0; i < 768; ++i)
        palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mix(static_cast<std::uint32_t>(i)));
    std::vector<std::uint8_t> src(8192);
    // 37 is odd, so any 256 consecutive source bytes take all 256 values and every palette entry
    // gets used.
    for (int i = 0; i < 8192; ++i) src[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37);
    for (const int count : {64000, 65536}) {
        std::vector<Pixel> dst = sentinel_image();
        decode_wide(dst.data(), src.data(), palette.data(), count);
        for (int p = 0; p < count; ++p) {
            // One source byte covers eight pixels: pixels 0 to 7 use byte 0, and 65,536 pixels use
            // all 8,192 bytes.
            const int e = src[static_cast<std::size_t>(p / 8)];
            const Pixel want = static_cast<Pixel>(palette[3u * e]) << 16 |
                               static_cast<Pixel>(palette[3u * e + 1]) << 8 | palette[3u * e + 2];
            ASSERT_EQ(dst[static_cast<std::size_t>(p)], want) << p;
        }
        EXPECT_EQ(dst[static_cast<std::size_t>(count)], sentinel);
    }
}

// pic_c's palette entry 1 sums to 230 and entry 2 to 229; the logo window is
// painted with one, the rest of pic_c with the other.
void prepare_logo_pack(int window_entry, int outside_entry)
{
    // The noise has to come first, since it overwrites the palette and the picture set below.
    fill_pack_with_noise(3);
    set_palette_entry(chunk(17), 1, 100, 100, 30);
    set_palette_entry(chunk(17), 2, 100, 100, 29);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Both ranges are half-open: columns 135 to 180 and rows 3 to 46, a window of 46 by 44
            // pixels.
            const bool inside = x >= 135 && x < 181 && y >= 3 && y < 47;
            chunk(18)[y * 320 + x] = static_cast<std::uint8_t>(inside ? window_entry : outside_entry);
        }
}

TEST(DecodePlan, LogoIsTheThresholdedWindowOfPicC)
{
    // The two sums differ by one, so white here and black after the swap put the threshold exactly
    // between 229 and 230. The swap also catches a window read one row or column off, because it
    // would pick up pixels of the other entry.
    prepare_logo_pack(1, 2);
    decode_assets();
    for (int k = 0; k < logo_width * logo_height; ++k) ASSERT_EQ(logo[k], 0x00FFFFFFu) << k;
    // The window's top left pixel keeps its palette colour 100, 100, 30 in pic_c: the threshold
    // applies to the logo only.
    EXPECT_EQ(pic_c[3 * 320 + 135], 0x00646400u + 30u);
    prepare_logo_pack(2, 1);
    decode_assets();
    for (int k = 0; k < logo_width * logo_height; ++k) ASSERT_EQ(logo[k], 0u) << k;
}

TEST(DecodePlan, StripSpriteAndScratchImages)
{
    fill_pack_with_noise(4);
    std::uint8_t* strip_triples = chunk(14);
    // Each triple is one step short of full white in its first byte, which must already give
    // black.
    for (int k = 0; k < 6600; ++k) {
        strip_triples[3 * k] = 0xFE;
        strip_triples[3 * k + 1] = strip_triples[3 * k + 2] = 0xFF;
    }
    std::uint8_t* sprite_triples = chunk(5);
    sprite_triples[0] = 1;
    sprite_triples[1] = 2;
    sprite_triples[2] = 3;
    // Filled with a non-zero pattern so that the zeros found later prove that decode_assets clears
    // the whole layer.
    std::memset(sparkle_layer, 0x33, sizeof sparkle_layer);
    decode_assets();
    for (int k = 0; k < strip_width * strip_height; ++k) ASSERT_EQ(strip[k], 0u) << k;
    // The first byte of a sprite triple ends up in the low byte, the reverse of the palette order.
    EXPECT_EQ(sprite[0], 0x00030201u);
    for (int k = 0; k < frame_storage_pixels; ++k) ASSERT_EQ(sparkle_layer[k], 0u) << k;
    // saved_frame lies inside the pack area and has no storage of its own, so writing to it
    // overwrites pack bytes.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(saved_frame), pack_area + 25968);

    // Only the first bytes change; the 0xFF pairs written before the first decode are still in the
    // chunk and complete the white triples.
    for (int k = 0; k < 6600; ++k) strip_triples[3 * k] = 0xFF;
    decode_assets();
    for (int k = 0; k < strip_width * strip_height; ++k) ASSERT_EQ(strip[k], 0x00C8C892u) << k;
}

TEST(DecodePlan, UnblurredImagesAreTheirDecodersOutput)
{
    fill_pack_with_noise(5);
    decode_assets();
    std::vector<Pixel> want = sentinel_image();
    decode_mask(want.data(), chunk(1));
    EXPECT_EQ(std::memcmp(mask_a, want.data(), picture_bytes), 0);
    decode_mask(want.data(), chunk(6));
    EXPECT_EQ(std::memcmp(mask_c, want.data(), picture_bytes), 0);
    // The palettes of pic_a and pic_b sit in the chunk before the pixels, but the band's palette
    // is in the chunk after them.
    decode_indexed(want.data(), chunk(11), chunk(10), picture_pixels);
    EXPECT_EQ(std::memcmp(pic_a, want.data(), picture_bytes), 0);
    decode_indexed(want.data(), chunk(13), chunk(12), picture_pixels);
    EXPECT_EQ(std::memcmp(pic_b, want.data(), picture_bytes), 0);
    decode_indexed(want.data(), chunk(15), chunk(16), band_width * band_height);
    EXPECT_EQ(std::memcmp(band, want.data(), sizeof band), 0);
    // The spare tails stay zero.
    for (int k = picture_pixels; k < frame_storage_pixels; ++k)
        ASSERT_EQ(mask_a[k] | pic_wide[k] | mask_b[k] | pic_c[k], 0u) << k;
}

// Borrows the pixels of a global image; the name is only for failure messages.
struct ImageView {
    const char* name;
    const Pixel* pixels;
    std::size_t count;
};

// Copies the pixels, so the reference result survives when the same global images are overwritten
// by the second decoder.
std::vector<std::vector<Pixel>> snapshot(const std::vector<ImageView>& views)
{
    std::vector<std::vector<Pixel>> out;
    for (const ImageView& v : views) out.emplace_back(v.pixels, v.pixels + v.count);
    return out;
}

// The whole plan with the fast blurs against the byte-by-byte ones (the
// pictures only: their spare tails are no decoder's business).
TEST(DecodePlan, EqualsTheDirectComputation)
{
    const std::vector<ImageView> views = {
        {"mask_a", mask_a, picture_pixels},       {"mask_b", mask_b, picture_pixels},
        {"mask_c", mask_c, picture_pixels},       {"pic_wide", pic_wide, picture_pixels},
        {"pic_a", pic_a, picture_pixels},         {"pic_b", pic_b, picture_pixels},
        {"pic_c", pic_c, picture_pixels},         {"sparkle_layer", sparkle_layer, frame_storage_pixels},
        {"tex_bits", tex_bits, texture_pixels},   {"tex_wide", tex_wide, texture_pixels},
        {"band", band, band_width * band_height}, {"strip", strip, strip_width * strip_height},
        {"logo", logo, logo_width * logo_height}, {"sprite", sprite, sprite_width * sprite_height},
    };
    // Noise, then extremes (every byte 0 or 255), then the build's own pack.
    const std::string built_pack = std::string(BRONDAVO_BINARY_DIR) + "/brondavo.dat";
    for (std::uint32_t seed : {6u, 7u, 8u}) {
        fill_pack_with_noise(seed);
        // The low bit of each noise byte chooses between 0 and 255.
        if (seed == 7)
            for (int i = 0; i < pack_unpacked_size; ++i) pack_area[i] = pack_area[i] & 1 ? 0xFF : 0;
        if (seed == 8) {
            // Without a built pack this round is skipped and the two synthetic ones still count.
            if (!std::filesystem::exists(built_pack)) continue;
            char previous[4096];
            ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
            // The working directory belongs to the whole process, so it is put back right after
            // loading.
            ASSERT_EQ(chdir(BRONDAVO_BINARY_DIR), 0);
            load_asset_pack();
            ASSERT_EQ(chdir(previous), 0);
        }
        decode_assets_reference();
        const auto want = snapshot(views);
        // Both decoders write the same globals. Without this fill, a pixel that decode_assets
        // forgets would still hold the reference value and compare equal.
        for (const ImageView& v : views)
            std::memset(const_cast<Pixel*>(v.pixels), 0x5C, v.count * sizeof(Pixel));
        decode_assets();
        const auto got = snapshot(views);
        for (std::size_t i = 0; i < views.size(); ++i)
            EXPECT_EQ(got[i], want[i]) << views[i].name << " seed " << seed;
    }
}

}  // namespace
