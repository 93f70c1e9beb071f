// The one working picture that every scene draws into and that is presented.
#pragma once

#include "fx/image.h"

// All zero (black) when the process starts; never cleared between frames.
alignas(64) extern FrameBuffer frame;
