/*
 * Converts between frame numbers, timer counts and tape samples in whole numbers, with
 * count_of_frame as the reference the searches check against.
 */
#include "platform/pc/frame_clock.h"

#include <algorithm>

#include "platform/pc_timer.h"

std::int64_t count_of_frame(FrameClock clock, std::int64_t k)
{
    return clock.first_count + k * pc_timer_hz / clock.frames_per_second;
}

std::int64_t frame_at_or_after(FrameClock clock, std::int64_t count)
{
    if (count <= clock.first_count) return 0;
    // The quotient's floor is at most one frame off either way.
    std::int64_t k = (count - clock.first_count) * clock.frames_per_second / pc_timer_hz;
    while (count_of_frame(clock, k) < count) ++k;
    while (k > 0 && count_of_frame(clock, k - 1) >= count) --k;
    return k;
}

ClockReading reading_of(FrameClock clock, std::int64_t count)
{
    const std::int64_t k = frame_at_or_after(clock, count);
    // A count between frames gives -1, and so does one before the first frame.
    return {count, count_of_frame(clock, k) == count ? k : -1};
}

std::int64_t tape_sample_of_frame(FrameClock clock, std::int64_t k)
{
    // Multiplied before dividing, so fractions do not add up: at 44100 and 24, frame 2 is sample
    // 3675, not 3674.
    return k * clock.mix_frequency / clock.frames_per_second;
}

std::int64_t tape_sample_of_count(FrameClock clock, std::int64_t count)
{
    return std::max<std::int64_t>(count - clock.first_count, 0) * clock.mix_frequency / pc_timer_hz;
}
