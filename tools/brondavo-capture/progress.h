// A one-line progress bar on standard error, drawn only on a terminal.
#pragma once

#include <cstdint>

struct Progress {
    bool on = false;
    std::int64_t total = 0;
    double started = 0;  // seconds, monotonic
    double last_drawn = -1;
};

Progress progress_start(std::int64_t total);
// done frames of total; label says what they are doing.
void progress_show(Progress* progress, std::int64_t done, const char* label);
void progress_end(Progress* progress);
