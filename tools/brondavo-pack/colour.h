// Hue wheel for the colourful palettes.
#pragma once

#include "palette.h"

// hue 0..1535 around the wheel (red, yellow, green, cyan, blue, magenta);
// each channel runs between lo and hi.
Rgb hue_colour(int hue, int lo, int hi);
