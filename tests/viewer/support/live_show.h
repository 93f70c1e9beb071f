// The show as the program runs it (its clock and main loop, core/) on a
// thread of its own over the headless stand-in, started with the show's
// options, so that a test gives the viewer's commands from another thread,
// as the window does, and looks at what it shows. Paced, the headless
// stand-in's waits feed its own time, so every per-frame read falls on the
// frame clock and the run goes as fast as the machine draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/viewer.h"

// Starts the show with `options` (as brondavo's command line, without the
// program's name); paused on its first frame when `paused`.
void start_live_show(const std::vector<std::string>& options, bool paused);
// True once the show's loop has returned.
bool live_show_over();
// Escape, as pressed in the window, and the show's thread joined; false if
// it did not end.
bool end_live_show();

// The display state once `condition` holds, or once the show is over
// (viewer_world.h's eventually).
OsdState wait_for_osd(const std::function<bool(const OsdState&)>& condition);
// Paused on clock frame k: the viewer has drawn it, or the program has.
OsdState paused_on(std::int64_t k);

// 64 bits of each 320x200 RGB frame brondavo-render --fps N writes for the
// whole show, and of the picture the headless stand-in shows now.
std::vector<std::uint64_t> render_digests(int frames_per_second);
std::uint64_t screen_digest();
