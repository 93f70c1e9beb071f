/*
 * Turns what a window shows into pictures that tests can compare byte for byte. On one path,
 * f12_picture presses the key, waits for a new file and for its name in the session's output, and
 * decodes it with read_png; unblock then shrinks it to the screen's own size. The other path needs
 * no window: text_screen_with draws this process's own text screen. Both give packed three-byte
 * RGB from the top row down.
 */
#include "tests/platform/support/window_pictures.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pc/text_screen.h"
#include "platform/screen/text_render.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> files_in(const fs::path& dir)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    // Directory order is unspecified; sorting makes the listing the same each time.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

bool read_png(const std::string& path, Picture* picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

Picture unblock(const Picture& p, int block_w, int block_h)
{
    Picture out;
    // A size that is no whole number of blocks gives the empty picture, just as an uneven block
    // does.
    if (p.width % block_w != 0 || p.height % block_h != 0) return out;
    out.width = p.width / block_w;
    out.height = p.height / block_h;
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const unsigned char v = p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3 + c];
                unsigned char& o =
                    out.rgb[(static_cast<std::size_t>(y / block_h) * out.width + x / block_w) * 3 + c];
                // Rows and columns are walked in order, so a block's top left pixel comes first
                // and sets the value the rest must equal. With blocks of 5 by 6, pixel (7, 8) is
                // compared with the one stored from (5, 6) as pixel (1, 1).
                if (x % block_w == 0 && y % block_h == 0)
                    o = v;
                else if (o != v)
                    return Picture{};
            }
    return out;
}

Picture text_screen_with(const std::string& text)
{
    // The text screen is shared by the whole process, so text left by an earlier call must be
    // cleared.
    text_screen_clear();
    text_screen_write(text.data(), static_cast<int>(text.size()));
    static std::uint32_t pixels[text_pixels_wide * text_pixels_high];
    draw_text_screen(text_screen_cells(), text_screen_cursor(), pixels);
    Picture p{text_pixels_wide, text_pixels_high, {}};
    for (std::uint32_t v : pixels) {
        // Each drawn pixel holds red in bits 16 to 23, then green and blue; the casts keep the low
        // byte and the top byte is dropped.
        p.rgb.push_back(static_cast<unsigned char>(v >> 16));
        p.rgb.push_back(static_cast<unsigned char>(v >> 8));
        p.rgb.push_back(static_cast<unsigned char>(v));
    }
    return p;
}

void press_in_window(const std::string& display, const std::string& window, const std::string& keys)
{
    // xdotool types into whichever window has the focus, so it first waits for this one to get it.
    // Several keys may be given, separated by spaces.
    x_command(display, "xdotool windowfocus --sync " + window + " key --delay 50 " + keys);
}

Picture f12_picture(const std::string& display, const std::string& window, Session* session,
                    const fs::path& pictures)
{
    // Listed before the key is pressed, so that pictures from earlier presses are not taken for
    // the new one.
    const std::vector<fs::path> before = files_in(pictures);
    press_in_window(display, window, "F12");
    std::vector<fs::path> now;
    // The condition keeps its last listing in now, which the loop below goes through. EXPECT is
    // used because ASSERT cannot return from a function with a result; on failure the picture
    // stays 0 by 0.
    EXPECT_TRUE(eventually([&] { return (now = files_in(pictures)).size() > before.size(); }, 10000))
        << "F12 wrote nothing";
    Picture p;
    for (const fs::path& file : now) {
        if (std::find(before.begin(), before.end(), file) != before.end()) continue;
        // Written whole before it is named on standard error.
        EXPECT_TRUE(wait_for_output(session, file.string(), 10000)) << session->output;
        EXPECT_TRUE(read_png(file.string(), &p)) << file;
    }
    return p;
}
