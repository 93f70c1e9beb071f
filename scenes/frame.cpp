/*
 * Defines the picture buffer that the scene drawing code shares.
 */
#include "scenes/frame.h"

alignas(64) FrameBuffer frame;
