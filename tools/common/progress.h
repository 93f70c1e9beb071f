// A one-line progress bar on standard error, drawn only on a terminal and
// never wider than it (a wrapped line would scroll at every redraw). The
// frames drawn before the capture's start are a phase of their own; the
// capture counts the frames written and its rate and time left are theirs.
#pragma once

#include <cstdint>
#include <string>

struct Progress {
    bool on = false;
    std::int64_t pre_roll = 0;  // frames drawn before the first one written
    std::int64_t total = 0;     // frames written in all
    double started = 0;         // seconds, monotonic, when the phase began
    double last_drawn = -1;
    bool capturing = false;
    int last_length = 0;
};

// Seconds on the monotonic clock, as Progress keeps them.
double seconds_now();

Progress progress_start(std::int64_t pre_roll, std::int64_t total);
// `drawn` pre-roll frames done; then `written` of total.
void progress_pre_roll(Progress* progress, std::int64_t drawn);
void progress_written(Progress* progress, std::int64_t written);
// Keeps the last line on the terminal.
void progress_end(Progress* progress);

// The line for a terminal `columns` wide: what progress_* draw, exposed for
// the tests. elapsed is the phase's seconds so far.
std::string progress_line(int columns, bool capturing, std::int64_t done, std::int64_t total, double elapsed);
