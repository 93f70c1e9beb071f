// The show's own options, as host_command_line found them (platform/command_line.h):
// how the window opens, how the prompt is answered, how the show is paced.
#pragma once

// --fullscreen, --window, --size WxH or Nx, --display N; applied by the
// window as it opens.
struct WindowOptions {
    bool fullscreen;  // --fullscreen (desktop fullscreen); --window, the default: false
    int width;        // --size WxH: the window's size; 0 for the default size
    int height;
    int scale;    // --size Nx: a window of 320N x 240N; 0 for none
    int display;  // --display N, counted from 0; -1 for the default
};

// --mode: the answer typed at the video mode prompt.
enum class ModeAnswer { none, fast, slow };

// --pace: free, the loop that never waits (the program as it is); display,
// one frame per refresh; frames, a clock of pace_frames_per_second.
enum class Pace { free, display, frames };

struct ShowOptions {
    WindowOptions window;
    ModeAnswer mode;
    bool loop;  // --loop: at the show's end, its first frame again
    Pace pace;
    int pace_frames_per_second;  // for Pace::frames
};

constexpr ShowOptions default_show_options{{false, 0, 0, 0, -1}, ModeAnswer::none, false, Pace::free, 0};

// The defaults until host_command_line has set them.
const ShowOptions& show_options();
void set_show_options(const ShowOptions& options);
