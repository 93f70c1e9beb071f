// The program's start-up stages and its per-frame work, run on the stand-in
// PC without a window, music, prompt or clock: what a headless renderer needs
// to show exactly the frames the program would show.
#pragma once

#include <cstdint>
#include <string>

#include "fx/image.h"

constexpr int rgb_frame_bytes = screen_width * screen_height * 3;  // 192,000

// Reads and unpacks an asset pack into the program's pack area exactly as
// the program's loader does (the same bytes, a short file's missing tail as
// zeros), but a fault is reported as "PATH: what is wrong" in `error`
// instead of ending the process with the program's own message. A pipe
// (`--pack <(...)`) is read to its end; a FIFO or a device is refused.
bool read_pack(const char* path, std::string* error);

// The stand-in's 320x200 VESA mode of the given depth, found with the mode
// information call exactly as the program's search finds modes, without
// asking anyone. -1 when the card offers none.
int find_mode_of_depth(int depth);

// Start-up up to the decoded images and the video mode: the stand-in PC,
// the pack (read_pack), the tables, the decode plan, and the mode of
// `depth` set through the program's own mode switch.
bool start_headless_show(const char* pack_path, int depth, std::string* error);

// One pass of the program's main loop without the clock and keyboard: the
// scene for T drawn into frame and presented; then the screen as shown,
// read back as 320x200 red, green, blue bytes.
void render_frame_rgb(std::int32_t t, int depth, std::uint8_t* rgb);
