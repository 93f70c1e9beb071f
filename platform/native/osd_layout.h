// The on-screen display's shape and words, from the picture's area and the
// viewer's state: pure, so that what it shows and where a click on its
// timeline seeks to can be checked without a window.
#pragma once

#include <SDL.h>

#include "platform/viewer.h"

// The project's 8x16 font at a whole scale, so every glyph is crisp: the
// scale that fits 80 columns across the picture, at least 1.
constexpr int osd_max_columns = 160;
constexpr int osd_line_bytes = osd_max_columns + 1;

struct OsdLayout {
    int scale;
    int columns;        // characters that fit across a line
    SDL_Rect band;      // the darkened band at the picture's foot
    SDL_Rect lines[2];  // its two lines of text (the first character's cell at the top left)
    SDL_Rect timeline;  // the bar: position 0 at its left edge, 1 at its right
    SDL_Rect message;   // the one-line message, at the picture's head
};

OsdLayout osd_layout(SDL_Rect area);

// The timeline's position under pixel column x, 0 to 1; and back.
double timeline_fraction(SDL_Rect timeline, int x);
int timeline_x(SDL_Rect timeline, double fraction);
// T as a position on the timeline.
double timeline_position(const OsdState& state, std::int32_t t);
// Whether a press at (x, y) is on the timeline (or near enough above and below it to be meant for it).
bool on_timeline(const OsdLayout& layout, int x, int y);

// The band's two lines: the time in seconds and T (and the clock's frame),
// with paused and the speed on the right; the scene's number and what it
// shows, with the viewer's lasting note on the right. Each at most
// `columns` characters.
void osd_lines(const OsdState& state, int columns, char (&first)[osd_line_bytes],
               char (&second)[osd_line_bytes]);
// F12's confirmation as a message: "saved" and the file's whole path, or
// "screenshot not saved:" and why; the path's end when it is too long.
void screenshot_confirmation(bool saved, const char* path_or_reason, char (&line)[osd_text_bytes]);
// The message, at most `columns` characters.
void osd_message_line(const OsdState& state, int columns, char (&line)[osd_line_bytes]);
