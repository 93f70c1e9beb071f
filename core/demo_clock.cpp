// The demo clock: PC timer counts turned into ticks of 182 counts.
#include "core/demo_clock.h"

#include <cstdio>

#include "platform/pc_timer.h"

namespace {

constexpr std::int32_t counts_per_second = static_cast<std::int32_t>(pc_timer_hz);

std::int32_t low_word(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// now mod period as the signed 32-bit remainder; a period of 0 or -1 (which
// the show never uses) gives 0 instead of a trap.
std::int32_t phase_of(std::int32_t now, std::int32_t period)
{
    if (period == 0 || period == -1) return 0;
    return now % period;
}

// Whole seconds since the start, from one timer reading, in 32-bit arithmetic.
std::int32_t elapsed_seconds(DemoClock clock)
{
    const std::uint32_t started =
        static_cast<std::uint32_t>(clock.start) * static_cast<std::uint32_t>(clock.divisor);
    const std::uint32_t elapsed = static_cast<std::uint32_t>(read_pc_timer()) - started;
    return static_cast<std::int32_t>(elapsed) / counts_per_second;
}

}  // namespace

DemoClock clock_start(DemoClock, std::int32_t period)
{
    DemoClock clock{};
    clock.divisor = counts_per_tick;
    clock.period = period;
    read_pc_timer();  // the first reading starts the timer at 0
    delay_milliseconds(clock_start_delay_ms);
    clock.now = low_word(read_pc_timer()) / counts_per_tick;
    clock.start = clock.now;
    clock.phase = phase_of(clock.now, period);
    clock.frames = 0;
    return clock;
}

DemoClock clock_update(DemoClock clock)
{
    const std::int64_t reading = read_pc_timer();
    clock.now = clock.divisor != 0 ? low_word(reading / clock.divisor) : clock.now;
    clock.phase = phase_of(clock.now, clock.period);
    clock.frames = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.frames) + 1u);
    return clock;
}

void report_fps(DemoClock clock)
{
    if (elapsed_seconds(clock) == 0) return;
    const std::int32_t seconds = elapsed_seconds(clock);
    std::printf("fps: %d ", clock.frames / seconds);
}
