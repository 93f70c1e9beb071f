/*
 * Prepares the global buffers the scenes draw with and compares two ways of drawing the same
 * frame. A loader fills the images and tables and resets the scene state; same_as_reference then
 * takes a snapshot, draws, goes back to it, draws with the reference and compares the results.
 * Snapshots hold what the scenes change, not the images or tables, so an image edited by a test
 * stays edited until the next load. A loader must run before a snapshot, which reads through the
 * pointer saved_frame.
 */
#include "scene_world.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "music/music_volume.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/sparkle_random.h"
#include "tests/common/noise.h"

namespace {

// Backs saved_frame, which is only a pointer; it is one picture long, without the spare tail the
// other layers have.
alignas(64) Pixel test_saved_frame[picture_pixels];
bool tables_built = false;

void build_tables_once()
{
    if (!tables_built) build_lookup_tables();
    tables_built = true;
}

Pixel random_colour(std::uint32_t seed)
{
    return mix_bits(seed) & 0x00FFFFFFu;
}

// White blobs over black, with some single-pixel noise.
void fill_mask(Pixel* mask, std::uint32_t seed)
{
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const int dx = (x % 80) - 40, dy = (y % 50) - 25;
            // The squared radius is 301 for seed 1, so a blob reaches 17 pixels from its centre
            // (289) but not 18 (324).
            const bool blob = dx * dx + dy * dy < 300 + static_cast<int>(seed % 200);
            const bool noise = mix_bits(seed * 7919u + static_cast<std::uint32_t>(y * 320 + x)) % 13 == 0;
            mask[y * screen_width + x] = blob != noise ? 0x00FFFFFFu : 0;
        }
}

void fill_picture(Pixel* picture, int count, std::uint32_t seed)
{
    // Seeds 10 apart give the same sequence shifted: pic_c[i], from seed 20, equals pic_wide[i +
    // 10] within the picture.
    for (int i = 0; i < count; ++i) picture[i] = random_colour(seed + static_cast<std::uint32_t>(i));
}

// A picture whose key colour shows as large windows, with near misses.
void fill_keyed_picture(Pixel* picture, Pixel key, std::uint32_t seed)
{
    for (int i = 0; i < picture_pixels; ++i) {
        const std::uint32_t h = mix_bits(seed + static_cast<std::uint32_t>(i));
        const int x = i % screen_width, y = i / screen_width;
        // Cells of 40 by 25 alternate like a chessboard. In the key cells about one pixel in 17
        // has one of its low 24 bits flipped, which leaves byte 3 at zero.
        if ((x / 40 + y / 25) % 2 == 0)
            picture[i] = h % 17 == 0 ? key ^ (1u << (h >> 8) % 24) : key;
        else
            picture[i] = h & 0x00FFFFFFu;
    }
}

}  // namespace

std::uint32_t mix_bits(std::uint32_t x)
{
    return mix(x);
}

std::uint8_t colour_byte(Pixel p, int byte)
{
    return static_cast<std::uint8_t>(p >> (8 * byte));
}

void reset_scene_state()
{
    std::memset(frame, 0, sizeof frame);
    std::memset(scratch_frame, 0, sizeof scratch_frame);
    // Cleared together with the buffer it describes; left true, it would claim that the zeroed
    // layer holds the picture.
    scratch_holds_masked_picture = false;
    std::memset(reveal_layer, 0, sizeof reveal_layer);
    std::memset(sparkle_layer, 0, sizeof sparkle_layer);
    sparkles_placed = 0;
    sparkle_random_next = 1;
    music_volume.store(100, std::memory_order_relaxed);
}

void load_synthetic_world()
{
    build_tables_once();
    fill_mask(mask_a, 1);
    fill_mask(mask_c, 2);
    for (int i = 0; i < picture_pixels; ++i) {
        const std::uint32_t h = mix_bits(0xB0B0u + static_cast<std::uint32_t>(i));
        // About a third are black and the rest grey, one byte repeated: 0x5A becomes 0x005A5A5A.
        mask_b[i] = h % 3 == 0 ? 0 : (h >> 8 & 0xFFu) * 0x00010101u;
    }
    fill_picture(pic_wide, picture_pixels, 10);
    fill_picture(pic_c, picture_pixels, 20);
    fill_picture(band, band_width * band_height, 30);
    fill_picture(tex_bits, texture_pixels, 40);
    fill_picture(tex_wide, texture_pixels, 50);
    fill_keyed_picture(pic_b, 0x00FF0000u, 60);
    fill_keyed_picture(pic_a, 0x00FFFFFFu, 70);
    fill_picture(strip, strip_width * strip_height, 80);
    fill_picture(logo, logo_width * logo_height, 90);
    // Bytes of at most 63 let four sparkles overlap (252) before the layer can saturate.
    for (int i = 0; i < sprite_width * sprite_height; ++i)
        sprite[i] = random_colour(100 + static_cast<std::uint32_t>(i)) & 0x003F3F3Fu;
    // Clears the spare tail, which would otherwise keep what an earlier load put there.
    for (int i = picture_pixels; i < frame_storage_pixels; ++i)
        mask_a[i] = mask_b[i] = mask_c[i] = pic_wide[i] = pic_a[i] = pic_b[i] = pic_c[i] = 0;
    fill_picture(test_saved_frame, picture_pixels, 110);
    saved_frame = test_saved_frame;
    reset_scene_state();
}

bool load_real_world()
{
    // Relative to the working directory; a miss returns before anything has changed, so the caller
    // can skip.
    if (!std::filesystem::exists("brondavo.dat")) return false;
    load_asset_pack();
    build_lookup_tables();
    tables_built = true;
    decode_assets();
    reset_scene_state();
    return true;
}

void take_snapshot(SceneSnapshot& s)
{
    s.frame.assign(frame, frame + frame_storage_pixels);
    s.scratch.assign(scratch_frame, scratch_frame + frame_storage_pixels);
    s.reveal.assign(reveal_layer, reveal_layer + frame_storage_pixels);
    s.sparkles.assign(sparkle_layer, sparkle_layer + frame_storage_pixels);
    s.saved.assign(saved_frame, saved_frame + picture_pixels);
    s.sparkles_placed = sparkles_placed;
    s.masked_picture_ready = scratch_holds_masked_picture;
    s.random_next = sparkle_random_next;
    s.volume = music_volume.load(std::memory_order_relaxed);
}

SceneSnapshot take_snapshot()
{
    SceneSnapshot s;
    take_snapshot(s);
    return s;
}

void restore_snapshot(const SceneSnapshot& s)
{
    // The snapshot must come from take_snapshot: a default one has empty vectors, and these copies
    // read full buffers.
    std::memcpy(frame, s.frame.data(), sizeof frame);
    std::memcpy(scratch_frame, s.scratch.data(), sizeof scratch_frame);
    std::memcpy(reveal_layer, s.reveal.data(), sizeof reveal_layer);
    std::memcpy(sparkle_layer, s.sparkles.data(), sizeof sparkle_layer);
    std::memcpy(saved_frame, s.saved.data(), picture_bytes);
    sparkles_placed = s.sparkles_placed;
    scratch_holds_masked_picture = s.masked_picture_ready;
    sparkle_random_next = s.random_next;
    music_volume.store(s.volume, std::memory_order_relaxed);
}

SnapshotDifference first_difference(const SceneSnapshot& a, const SceneSnapshot& b)
{
    const struct {
        const char* what;
        const std::vector<Pixel>& x;
        const std::vector<Pixel>& y;
    } buffers[] = {{"frame", a.frame, b.frame},
                   {"scratch_frame", a.scratch, b.scratch},
                   {"reveal_layer", a.reveal, b.reveal},
                   {"sparkle_layer", a.sparkles, b.sparkles},
                   {"saved_frame", a.saved, b.saved}};
    // The buffers are searched in the listed order, and both snapshots must have equal lengths,
    // since only x bounds the loop.
    for (const auto& buffer : buffers)
        for (std::size_t i = 0; i < buffer.x.size(); ++i)
            if (buffer.x[i] != buffer.y[i])
                return {buffer.what, static_cast<int>(i), buffer.x[i], buffer.y[i]};
    if (a.sparkles_placed != b.sparkles_placed)
        return {"sparkles_placed", 0, static_cast<std::uint32_t>(a.sparkles_placed),
                static_cast<std::uint32_t>(b.sparkles_placed)};
    if (a.random_next != b.random_next) return {"sparkle_random_next", 0, a.random_next, b.random_next};
    if (a.volume != b.volume) return {"music_volume", 0, a.volume, b.volume};
    return {};
}

bool same_as_reference(SceneDraw draw, SceneDraw reference, std::int32_t now, std::string& why)
{
    // Kept from call to call: a whole show compares thousands of frames.
    static SceneSnapshot before, drawn, expected;
    take_snapshot(before);
    draw(now);
    take_snapshot(drawn);
    // Without this the reference would build on draw's sparkles and layers instead of the same
    // start.
    restore_snapshot(before);
    reference(now);
    take_snapshot(expected);
    // drawn goes first, so the message reads the value drawn, not the value expected.
    const SnapshotDifference d = first_difference(drawn, expected);
    if (d.index < 0) return true;
    char text[160];
    std::snprintf(text, sizeof text, "at now = %d, %s differs first at %d: 0x%08x, not 0x%08x", now, d.what,
                  d.index, d.a, d.b);
    why = text;
    return false;
}

void scramble_frame(std::uint32_t seed)
{
    // The factor keeps neighbouring seeds from giving the same pixels shifted by one.
    for (int i = 0; i < frame_storage_pixels; ++i)
        frame[i] = mix_bits(seed * 65537u + static_cast<std::uint32_t>(i));
}
