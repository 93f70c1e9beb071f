// The demo times a headless run renders: a clock that presents a fixed
// number of frames a second, or a list of times read from a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/demo_clock.h"
#include "platform/pc_timer.h"
#include "scenes/schedule.h"

// The program's clock: the first timer reading is count 0, clock_start then
// waits 100 ms, so the first frame is drawn at count 119,318; a tick is 182
// counts. A clock presenting exactly N frames a second shows frame k at
// count 119,318 + floor(k * 1,193,180 / N), whose T is that count / 182.
// Both floors nest, so T_k = floor((119,318 * N + 1,193,180 * k) / (182 * N)),
// exact in 64-bit integers.
constexpr std::int64_t first_frame_count = pc_timer_hz / 10;  // 119,318
constexpr int max_frames_per_second = 10000;

inline std::int32_t frame_time(std::int64_t k, int frames_per_second)
{
    const std::int64_t n = frames_per_second;
    return static_cast<std::int32_t>((first_frame_count * n + pc_timer_hz * k) / (counts_per_tick * n));
}

// The times of all frames such a clock presents before the show ends, and the
// index of the first one at or after `from` (everything before it is still
// rendered so the picture carries what the show would carry) and the first
// one at or after `to`. Ranges are half-open, like the scene schedule's.
struct FrameRange {
    std::int64_t first;  // index of the first frame to keep
    std::int64_t end;    // one past the last frame to keep
};

inline FrameRange frame_range(int frames_per_second, std::int32_t from, std::int32_t to)
{
    FrameRange range{0, 0};
    while (frame_time(range.first, frames_per_second) < from) ++range.first;
    range.end = range.first;
    while (frame_time(range.end, frames_per_second) < to) ++range.end;
    return range;
}

// Parses a decimal integer with nothing else but surrounding blanks.
inline bool parse_integer(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t* out)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    if (i == end) return false;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) return false;
    std::int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        if (value > 10'000'000'000LL) return false;
    }
    if (negative) value = -value;
    if (value < min || value > max) return false;
    *out = value;
    return true;
}

// Reads one decimal T per line, ascending (equal neighbours allowed: a fast
// clock shows the same T twice), each 0 <= T < show_end. On a fault it fills
// `error` and returns false.
inline bool read_times_file(const char* path, std::vector<std::int32_t>* times, std::string* error)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        *error = std::string("cannot open times file ") + path;
        return false;
    }
    std::string line;
    int line_number = 0;
    bool ok = true;
    for (;;) {
        const int c = std::fgetc(file);
        if (c != EOF && c != '\n') {
            line.push_back(static_cast<char>(c));
            if (line.size() > 64) {
                *error = "line " + std::to_string(line_number + 1) + " of " + path + " is too long";
                ok = false;
                break;
            }
            continue;
        }
        if (c == EOF && line.empty()) break;
        ++line_number;
        std::int64_t t = 0;
        if (!parse_integer(line, 0, show_end - 1, &t)) {
            *error = "line " + std::to_string(line_number) + " of " + path + ": \"" + line +
                     "\" is not a time 0 <= T < " + std::to_string(show_end);
            ok = false;
            break;
        }
        if (!times->empty() && t < times->back()) {
            *error = "line " + std::to_string(line_number) + " of " + path + ": " + std::to_string(t) +
                     " comes after " + std::to_string(times->back()) + "; times must ascend";
            ok = false;
            break;
        }
        times->push_back(static_cast<std::int32_t>(t));
        line.clear();
        if (c == EOF) break;
    }
    if (ok && std::ferror(file)) {
        *error = std::string("cannot read times file ") + path;
        ok = false;
    }
    std::fclose(file);
    if (ok && times->empty()) {
        *error = std::string("times file ") + path + " holds no time";
        ok = false;
    }
    return ok;
}
