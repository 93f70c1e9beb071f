/*
 * Holds the one global picture, aligned to 64 bytes, that run_show presents.
 */
#include "core/frame.h"

alignas(64) FrameBuffer frame;
