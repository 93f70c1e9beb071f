// The native window's picture of a text screen, for the browser test: the
// cells (80x25 character and attribute pairs) and the cursor drawn by the
// native renderer, turned into R,G,B as the window's screenshot turns them.
//   text-pixels CELLS.bin CURSOR OUT.rgb
// tests/web/run.sh builds it natively from the renderer's own sources.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/pc/text_screen.h"
#include "platform/screen/screen_picture.h"
#include "platform/screen/text_render.h"

namespace {

std::uint8_t cells[text_memory_bytes];
std::uint32_t pixels[text_pixels_wide * text_pixels_high];

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: text-pixels CELLS.bin CURSOR OUT.rgb\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr || std::fread(cells, 1, sizeof cells, in) != sizeof cells) {
        std::fprintf(stderr, "text-pixels: %s does not hold %d bytes\n", argv[1], text_memory_bytes);
        return 1;
    }
    std::fclose(in);
    draw_text_screen(cells, std::atoi(argv[2]), pixels);
    const ScreenPicture picture = screen_picture_of_text(pixels, text_pixels_wide, text_pixels_high);
    std::FILE* out = std::fopen(argv[3], "wb");
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * 3;
    if (out == nullptr || std::fwrite(picture.rgb, 1, bytes, out) != bytes || std::fclose(out) != 0) {
        std::fprintf(stderr, "text-pixels: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
