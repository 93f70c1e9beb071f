/*
 * Turns a viewer's request and the current clock reading into a frame number. Apart from restart
 * and steps from an exact frame, a target is worked out in timer counts, with scene starts
 * converted from ticks, and then rounded up to a frame.
 */
#include "platform/pc/viewer_targets.h"

#include <algorithm>

#include "platform/pc_timer.h"

namespace {

constexpr int seek_seconds = 5;

}  // namespace

// Relies on scene_starts rising: with starts 0, 100 and 250, a T of 99 gives scene 0 and 100 gives
// scene 1. A T before the first start also gives 0.
int scene_at(const ShowMachine& machine, std::int32_t t)
{
    int s = 0;
    while (s + 1 < machine.scene_count && machine.scene_starts[s + 1] <= t) ++s;
    return s;
}

std::int64_t command_target(const ViewerRequest& r, ClockReading here, FrameClock clock,
                            const ShowMachine& machine, std::int64_t frame_count)
{
    // std::clamp needs its bounds in order, so frame_count must be at least 1.
    const auto clamped = [&](std::int64_t k) { return std::clamp<std::int64_t>(k, 0, frame_count - 1); };
    const auto frame_at = [&](std::int64_t count) { return frame_at_or_after(clock, count); };
    const auto scene_start = [&](int s) {
        return frame_at(std::int64_t{machine.scene_starts[s]} * machine.counts_per_tick);
    };
    if (r.seek) {
        const double start = static_cast<double>(clock.first_count);
        const double end = static_cast<double>(std::int64_t{machine.show_end} * machine.counts_per_tick);
        return clamped(frame_at(static_cast<std::int64_t>(start + r.fraction * (end - start))));
    }
    const int scene = scene_at(machine, static_cast<std::int32_t>(here.count / machine.counts_per_tick));
    switch (r.command) {
        case ViewerCommand::step_forward:
            // Between frames, here.frame is negative; asking from count + 1 finds a frame strictly
            // later than the picture.
            return clamped(here.frame >= 0 ? here.frame + 1 : frame_at(here.count + 1));
        case ViewerCommand::step_back:
            return clamped(here.frame >= 0 ? here.frame - 1 : frame_at(here.count) - 1);
        case ViewerCommand::seek_back:
            return clamped(frame_at(here.count - seek_seconds * pc_timer_hz));
        case ViewerCommand::seek_forward:
            return clamped(frame_at(here.count + seek_seconds * pc_timer_hz));
        case ViewerCommand::next_scene:
            return scene + 1 < machine.scene_count ? clamped(scene_start(scene + 1)) : -1;
        case ViewerCommand::previous_scene: {
            const std::int64_t start = scene_start(scene);
            // Half a second into scene 3 this leads to scene 2, two seconds in to the start of 3.
            // Without it, repeated presses would stay at the same start.
            const bool just_begun = here.count - count_of_frame(clock, start) < pc_timer_hz;
            return scene > 0 && just_begun ? scene_start(scene - 1) : start;
        }
        case ViewerCommand::restart:
            return 0;
        default:
            return -1;
    }
}
