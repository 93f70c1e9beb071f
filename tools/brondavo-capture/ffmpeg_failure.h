// What a failed ffmpeg said, as one line of the capture's own: ffmpeg tells
// of one fault in two to five lines (the call that failed, each retry, the
// trailer, the close), and the one that matters is the first.
#pragma once

#include <string>

#include "tools/brondavo-capture/child_process.h"

// The reason, for "brondavo-capture: REASON": "cannot write NAME: No space
// left on device" when ffmpeg could not write the output, else what ffmpeg
// said first, with the descriptor it wrote to (`target`) named as the
// output's `name`.
std::string ffmpeg_failure(const ChildEnd& end, const std::string& name, const std::string& target);
