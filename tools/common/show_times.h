// The demo times a headless run renders: a clock that presents a fixed
// number of frames a second, or a list of times read from a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/demo_clock.h"
#include "platform/pc_timer.h"

// The program's clock: the first timer reading is count 0, clock_start then
// waits clock_start_delay_ms (100 ms), so the first frame is drawn at count
// 119,318, T 655; a tick is 182 counts. A clock presenting exactly N frames
// a second shows frame k at count 119,318 + floor(k * 1,193,180 / N), whose
// T is that count / 182. Both floors nest, so
// T_k = floor((119,318 * N + 1,193,180 * k) / (182 * N)), exact in 64-bit
// integers.
constexpr std::int64_t first_frame_count = clock_start_delay_ms * pc_timer_hz / 1000;  // 119,318
constexpr std::int32_t first_frame_time =
    static_cast<std::int32_t>(first_frame_count / counts_per_tick);  // 655
constexpr int max_frames_per_second = 10000;

std::int32_t frame_time(std::int64_t k, int frames_per_second);

// Seconds of show time T stands for.
double tick_seconds(double t);

// Seconds of the video at T, as --from and --to read them: 0 at the first
// frame. T is a whole tick, and the first frame's T 655 is a little before
// its count, so from T 655 on this is never below 0.
double video_seconds(std::int32_t t);

// The frames such a clock presents: the index of the first one at or after
// `from` (everything before it is still rendered so the picture carries what
// the show would carry) and of the first one at or after `to`. Ranges are
// half-open, like the scene schedule's.
struct FrameRange {
    std::int64_t first;  // index of the first frame to keep
    std::int64_t end;    // one past the last frame to keep
};

FrameRange frame_range(int frames_per_second, std::int32_t from, std::int32_t to);

// Reads one decimal T per line, ascending (equal neighbours allowed: a fast
// clock shows the same T twice), each 0 <= T < show_end. On a fault it fills
// `error` and returns false.
bool read_times_file(const char* path, std::vector<std::int32_t>* times, std::string* error);
