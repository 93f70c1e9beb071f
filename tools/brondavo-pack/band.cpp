// The 320x80 title banner of the band-fade scenes: chrome lettering with a
// purple glow and a drop shadow between two copper bars, on black.
#include <cstdint>

#include "canvas.h"
#include "chunks.h"
#include "glyphs.h"
#include "palette.h"
#include "pictures.h"
#include "rng.h"
#include "shading.h"

namespace {

constexpr int width = 320, height = 80;
constexpr int letters_top = 15, letters_height = 49;
constexpr int chrome_first = 1, chrome_levels = 160;
constexpr int glow_first = 161, glow_levels = 40;
constexpr int copper_first = 201, copper_levels = 55;

// Nonzero where the chrome lettering is; the shadow and chrome passes both use it as their mask.
std::uint8_t letters[width * height];
std::uint8_t grown[width * height];
int heights[width * height];

// The ramps fill the palette without gaps: 0 is black, 1 to 160 chrome, 161 to 200 glow, 201 to
// 255 copper. Moving one range means moving its constants too.
void make_palette(std::uint8_t* palette)
{
    set_entry(palette, 0, Rgb{0, 0, 0});
    // Chrome: sky above the horizon line, warm ground below it.
    set_ramp(palette, 1, 40, Rgb{10, 20, 80}, Rgb{90, 150, 235});
    set_ramp(palette, 41, 72, Rgb{90, 150, 235}, Rgb{245, 248, 255});
    set_ramp(palette, 73, 80, Rgb{245, 248, 255}, Rgb{70, 40, 30});
    set_ramp(palette, 81, 130, Rgb{70, 40, 30}, Rgb{240, 150, 50});
    set_ramp(palette, 131, 160, Rgb{240, 150, 50}, Rgb{255, 240, 190});
    set_ramp(palette, glow_first, glow_first + glow_levels - 1, Rgb{6, 0, 14}, Rgb{150, 40, 190});
    set_ramp(palette, copper_first, copper_first + 27, Rgb{30, 8, 0}, Rgb{250, 170, 90});
    set_ramp(palette, copper_first + 28, copper_first + copper_levels - 1, Rgb{250, 170, 90}, Rgb{40, 10, 0});
}

void copper_bar(std::uint8_t* pixels, int top)
{
    for (int r = 0; r < 6; ++r)
        for (int x = 0; x < width; ++x) {
            // Each row samples the ramp at its middle, in sixteenths of a level: row 0 gives 73,
            // about level 4, and row 5 gives 806, about level 50. The ramp peaks near level 27, so
            // the middle rows are brightest.
            const int level = (r * 2 + 1) * copper_levels * 16 / 12 + wave(x * 6) / 64;
            pixels[(top + r) * width + x] = clamp_level(copper_first, copper_levels, dithered(level, x, r));
        }
}

}  // namespace

// Paints back to front: glow over black, then the shadow over the glow, then chrome over whatever
// shadow fell inside the letters. Changing that order would let the shadow cover the lettering.
void draw_band()
{
    make_palette(chunk(16));
    std::uint8_t* pixels = chunk(15);
    Canvas out{pixels, width, height};
    fill_canvas(out, 0);
    Canvas shape{letters, width, height};
    fill_canvas(shape, 0);
    const char* title = "BRONDAVO";
    const int left = (width - bold_width(title, 7, 4)) / 2;
    draw_bold(shape, left, letters_top, title, 7, 9, 4, 1);
    // The glow: the lettering grown by a few pixels, fading outwards.
    Canvas glow{grown, width, height};
    fill_canvas(glow, 0);
    // Widest ring first, so that each narrower one overwrites its inside: radii of 8.5 down to 5.5
    // pixels leave 1 at the rim and 4 next to the letters.
    for (int ring = 4; ring >= 1; --ring)
        draw_bold(glow, left, letters_top, title, 7, 9 + 2 * ring, 4, static_cast<std::uint8_t>(5 - ring));
    for (int i = 0; i < width * height; ++i)
        if (grown[i] != 0) {
            const int x = i % width, y = i / width;
            // Ring 4 lands around level 32 of 40 and ring 1 around level 8, before the hash adds
            // grain.
            const int level = grown[i] * 8 * 16 + static_cast<int>(hash_point(3, x, y) % 64) - 32;
            pixels[i] = clamp_level(glow_first, glow_levels, dithered(level, x, y));
        }
    // Drop shadow, down and to the right.
    for (int y = height - 1; y >= 3; --y)
        for (int x = width - 1; x >= 3; --x)
            if (letters[(y - 3) * width + x - 3] != 0) pixels[y * width + x] = glow_first + 1;
    // Chrome: a gradient by height in the letter, bent by the bevel.
    Field f{heights, width, height};
    // The blur turns the hard step from 0 to 64 into a slope for emboss to work on.
    for (int i = 0; i < width * height; ++i) heights[i] = letters[i] != 0 ? 64 : 0;
    blur_field(f, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (letters[y * width + x] == 0) continue;
            // Strokes overhang the 49-row box by a pixel, so this runs from -52 at row 14 to 2560
            // at row 64, just past both ends of the ramp; hence clamp_level below.
            const int position = (y - letters_top) * chrome_levels * 16 / letters_height;
            const int level =
                position + emboss(f, x, y) * 40 + static_cast<int>(hash_point(5, x, y) % 40) - 20;
            pixels[y * width + x] = clamp_level(chrome_first, chrome_levels, dithered(level, x, y));
        }
    // The bars take rows 2 to 7 and 72 to 77, clear of the glow, which spans rows 10 to 68.
    copper_bar(pixels, 2);
    copper_bar(pixels, 72);
}
