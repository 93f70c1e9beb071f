// Where each of the viewer's commands leads: a frame of the clock, from the
// picture on the screen.
#pragma once

#include <cstdint>

#include "platform/pc/frame_clock.h"
#include "platform/pc/viewer_queue.h"
#include "platform/show_machine.h"

// The scene (from 0) that shows T.
int scene_at(const ShowMachine& machine, std::int32_t t);

// The frame `request` leads to from `here`, within the clock's
// `frame_count` frames; -1 for a command that leads nowhere (the next scene
// from the last, and every command that is no jump). A step from a picture
// between clock frames goes to the nearest clock frame after it (forward)
// or before it (back); the previous scene within a second of a scene's
// start is the one before; a seek to a fraction of the timeline is the
// first frame at or after that point of it.
std::int64_t command_target(const ViewerRequest& request, ClockReading here, FrameClock clock,
                            const ShowMachine& machine, std::int64_t frame_count);
