// What the screen shows as plain 8-bit red, green, blue pixels, at the
// mode's own resolution: the colours the window shows for each pixel format.
#pragma once

#include <cstdint>

#include "platform/pc/video_card.h"

struct ScreenPicture {
    int width;
    int height;
    const std::uint8_t* rgb;  // width * height * 3 bytes, valid until the next call
};

ScreenPicture screen_picture_of_frame(const std::uint8_t* pixels, ScreenLayout layout);
// The text screen as drawn: 32-bit pixels, blue, green, red, unused.
ScreenPicture screen_picture_of_text(const std::uint32_t* pixels, int width, int height);
