// The viewer's inbox and its display state, shared by the threads that give
// commands (platform/viewer.h) and the program's thread that takes them.
// One lock guards both; nothing here waits for anything but that lock.
#pragma once

#include "platform/viewer.h"

struct ViewerRequest {
    ViewerCommand command;
    bool seek;        // a seek to `fraction` of the timeline instead of the command
    double fraction;  // 0 to 1
};

// The givers' side (any thread). toggle_osd is the display's own and is
// done here; everything else waits for the program's thread, which is
// woken if it waits at the keyboard (keyboard.h's wait_for_host_key).
void viewer_queue_give(ViewerRequest request);
void viewer_queue_message(const char* text);
void viewer_queue_refresh(int hz);
int viewer_queue_refresh_hz();  // 0 when unknown
OsdState viewer_queue_osd();

// The program's thread. From `on` until off again commands are kept;
// otherwise they are dropped as they come, and the display shows nothing.
void viewer_queue_accept(bool on);
// The oldest request waiting; false when none (cheap then, for every frame).
bool viewer_queue_take(ViewerRequest* request);
// The show's part of the display, published at once: every field but
// running (viewer_queue_accept's) and those the givers keep (serial,
// attention, pinned, message, message_serial).
void viewer_queue_show(const OsdState& show);
// Back to power-on: nothing waiting, no display, no message (tests).
void viewer_queue_forget();
