// F12: what the screen shows, saved as a PNG at 4:3 with every pixel an
// exact block (5x6 for the 320x200 modes: 1600x1200), into the user's
// pictures directory (XDG), or the current directory when there is none.
// The file's name goes to standard error.
#pragma once

#include "platform/screen/screen_picture.h"

// The block each pixel becomes: the smallest whole width and height that
// make the picture 4:3, times the smallest whole factor that makes it at
// least 1,200 rows tall.
struct PictureBlock {
    int width;
    int height;
};
PictureBlock screenshot_block(int picture_width, int picture_height);

// False, after a line on standard error, when the file cannot be written.
bool save_screenshot(ScreenPicture picture);
// Where the next screenshot goes: a new file name in the pictures directory.
void screenshot_path(char* path, int size);
