// What the window shows, read back exactly: F12's PNG holds the screen with
// every pixel an exact block, which unblock turns back into the screen's
// own pixels, to compare with the stand-in's drawing of the same text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/core/support/session.h"

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool read_png(const std::string& path, Picture* picture);

// The picture as whole blocks of block_w x block_h equal pixels: the pixels
// of the screen it was made from (empty when a block is not uniform).
Picture unblock(const Picture& p, int block_w, int block_h);

// The text screen showing `text` from its top left corner, drawn as the
// stand-in draws it, as RGB.
Picture text_screen_with(const std::string& text);

// Keys sent to the window with xdotool, as typed there.
void press_in_window(const std::string& display, const std::string& window, const std::string& keys);

// F12 in the window, and the PNG it wrote: the one new file in `pictures`
// (XDG_PICTURES_DIR), once the program has named it on standard error.
Picture f12_picture(const std::string& display, const std::string& window, Session* session,
                    const std::filesystem::path& pictures);
