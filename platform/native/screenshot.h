// F12: what the screen shows, saved as a PNG at 4:3 with every pixel an
// exact block (5x6 for the 320x200 modes: 1600x1200), into the user's
// pictures directory. The display thread only copies the picture; a thread
// of the screenshots' own scales, compresses and writes it, so neither the
// show nor the window waits. The file's whole path goes to standard error,
// and to the window as the outcome it may show.
#pragma once

#include <ctime>

#include "platform/screen/screen_picture.h"

// The block each pixel becomes: the smallest whole width and height that
// make the picture 4:3, times the smallest whole factor that makes it at
// least 1,200 rows tall.
struct PictureBlock {
    int width;
    int height;
};
PictureBlock screenshot_block(int picture_width, int picture_height);

// Copies the picture (at most 640x400) for the screenshots' thread and
// returns at once. False, after a line on standard error, when four
// pictures are still waiting or the picture is too large.
bool save_screenshot(ScreenPicture picture);

// What one F12 came to.
constexpr int screenshot_path_bytes = 4096;
struct ScreenshotOutcome {
    bool saved = false;                     // false: it could not be written
    char path[screenshot_path_bytes] = "";  // the file's whole path, or where it was to go
    char reason[256] = "";                  // why not, when not saved
};

// The oldest outcome not yet taken; false when there is none. Any thread,
// never blocking: the window may poll it once a refresh.
bool take_screenshot_outcome(ScreenshotOutcome* outcome);

// The pictures directory, as a whole path: $XDG_PICTURES_DIR, else
// user-dirs.dirs' XDG_PICTURES_DIR, else ~/Pictures when it exists (the
// XDG default), else the current directory.
void screenshot_directory(char* path, int size);

// Writes one screenshot now, on the caller's thread: into `directory` as
// brondavo-STAMP.png (STAMP the local time `taken`), or -1.png, -2.png, ...
// when a name is taken by anything, a dangling link too. The file appears
// under its name only complete (written unnamed, then linked in), or,
// where the file system has no unnamed files, is made new under its name;
// a name already there is never followed or written through.
ScreenshotOutcome write_screenshot(ScreenPicture picture, const char* directory, std::time_t taken);
