// The show's frame clock of N frames a second, as the ShowMachine states it
// (platform/show_machine.h): frame k at PC count
// C_k = first + floor(k * pc_timer_hz / N), its sound from sample
// floor(k * mix_frequency / N) of the tape.
#pragma once

#include <cstdint>

struct FrameClock {
    std::int64_t first_count;  // C_0
    int frames_per_second;     // N
    int mix_frequency;         // the tape's samples a second
};

// A picture on the clock or between its frames: the PC count it was drawn
// for, and its frame of the clock or -1.
struct ClockReading {
    std::int64_t count;
    std::int64_t frame;
};

std::int64_t count_of_frame(FrameClock clock, std::int64_t k);
// The first frame drawn at `count` or later.
std::int64_t frame_at_or_after(FrameClock clock, std::int64_t count);
ClockReading reading_of(FrameClock clock, std::int64_t count);
std::int64_t tape_sample_of_frame(FrameClock clock, std::int64_t k);
// The sample PC time `count` plays, at or after the first frame.
std::int64_t tape_sample_of_count(FrameClock clock, std::int64_t count);
