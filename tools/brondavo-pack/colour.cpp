/*
 * Splits the hue wheel into six segments of 256 steps; in each, one channel stays at hi, one at lo
 * and the third ramps between them.
 */
#include "colour.h"

Rgb hue_colour(int hue, int lo, int hi)
{
    // The second modulo brings negative hues into range: -1 becomes 1535.
    const int h = ((hue % 1536) + 1536) % 1536;
    const int segment = h / 256, t = h % 256;
    const int span = hi - lo;
    const int up = lo + span * t / 255, down = hi - span * t / 255;
    switch (segment) {
        case 0:
            return Rgb{hi, up, lo};
        case 1:
            return Rgb{down, hi, lo};
        case 2:
            return Rgb{lo, hi, up};
        case 3:
            return Rgb{lo, down, hi};
        case 4:
            return Rgb{up, lo, hi};
        default:
            return Rgb{hi, lo, down};
    }
}
