// The icons the build draws from the show's logo: every hicolor size, the
// emblem opaque in the middle and the ground transparent, and the window
// icon a BMP that SDL loads with its alpha, the same picture as the 64 PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/support/tool_run.h"

namespace {

std::vector<std::uint8_t> read_png_rgba(const std::string& path, int* width, int* height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return rgba;
}

TEST(Icons, EveryHicolorSizeShowsTheEmblemOnATransparentGround)
{
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string n = std::to_string(size);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> icon =
            read_png_rgba(in_build(("icons/" + n + "x" + n + "/apps/brondavo.png").c_str()), &w, &h);
        ASSERT_EQ(w, size);
        ASSERT_EQ(h, size);
        for (const int corner : {0, size - 1, size * (size - 1), size * size - 1})
            EXPECT_EQ(icon[4 * corner + 3], 0);
        // The ring at the middle of the left edge's inner side is gold: opaque, red over blue.
        const std::uint8_t* ring = &icon[4 * (size / 2 * size + size / 12)];
        EXPECT_EQ(ring[3], 255);
        EXPECT_GT(ring[0], ring[2] + 40);
        int opaque = 0;
        for (int i = 0; i < size * size; ++i) opaque += icon[4 * i + 3] >= 128;
        EXPECT_GT(opaque, size * size / 4);
        EXPECT_LT(opaque, size * size * 3 / 4);
    }
}

TEST(Icons, TheWindowIconLoadsInSdlWithItsAlpha)
{
    SDL_Surface* loaded = SDL_LoadBMP(in_build("brondavo-icon.bmp").c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* bmp = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(bmp->w, 64);
    ASSERT_EQ(bmp->h, 64);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> png = read_png_rgba(in_build("icons/64x64/apps/brondavo.png"), &w, &h);
    ASSERT_EQ(w, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto* p = static_cast<const std::uint8_t*>(bmp->pixels) + y * bmp->pitch + 4 * x;
            const std::uint8_t* q = &png[4 * (y * 64 + x)];
            ASSERT_EQ(p[3], q[3]) << x << "," << y;
            if (q[3] == 0) continue;
            for (int c = 0; c < 3; ++c) ASSERT_EQ(p[c], q[c]) << x << "," << y;
        }
    SDL_FreeSurface(bmp);
}

}  // namespace
