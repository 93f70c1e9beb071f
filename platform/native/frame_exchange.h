// The hand-over of complete frames from the program's thread to the display's:
// a triple buffer. The program copies a frame into the slot it owns and
// swaps it with the middle one; the display swaps its own with the middle
// one when a newer frame is there. Neither side ever waits for the other,
// and the display never sees half of a frame.
#pragma once

#include <cstdint>

#include "platform/pc/video_card.h"

// The largest picture a slot holds: video memory as the biggest mode lays it
// out, or the text screen's 80x25 character and attribute pairs.
constexpr int frame_slot_bytes = 1024 * 768 * 4;

struct FrameSlot {
    ScreenLayout layout;  // in text mode (shows_text) `pixels` holds the text screen's cells
    int cursor;           // text mode: the cursor's cell, row * 80 + column
    std::uint64_t serial;
    alignas(64) std::uint8_t pixels[frame_slot_bytes];
};

// The program's side: the slot to fill, then publish it.
FrameSlot* frame_to_fill();
void publish_frame();
// The display asks for a frame once it has shown the last one; the program
// copies only then, so it pays for one copy per refresh, not per frame.
bool frame_wanted();
void want_frame();

// The display's side: the newest published frame, or nullptr if none came
// since the last call.
const FrameSlot* take_newest_frame();
