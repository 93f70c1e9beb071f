// The page's line to the show machine (platform/show_machine.h), for the
// browser test of exact seeks: it starts the reference run for N frames a
// second, puts the program at frame k of that clock and shows the frame,
// and reads the tape, all between the program's turns. Started while the
// program waits at its mode prompt, where its state is still the state
// before frame 0, the machine's first show_starting keeps that state.
#include <emscripten.h>

#include <cstdint>

#include "platform/pc_timer.h"
#include "platform/show_machine.h"
#include "platform/web/page_screen.h"

namespace {

ShowMachineProgress progress_now()
{
    const ShowMachine* m = show_machine();
    return m != nullptr ? m->progress() : ShowMachineProgress{0, 0, true, "no show machine"};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int page_machine_start(int frames_per_second)
{
    const ShowMachine* m = show_machine();
    if (m == nullptr) return 0;
    m->show_starting(frames_per_second);
    return 1;
}

// Frames the reference run has made ready; -1 once it has stopped short.
EMSCRIPTEN_KEEPALIVE double page_machine_frames_ready()
{
    const ShowMachineProgress p = progress_now();
    return p.stopped ? -1 : static_cast<double>(p.frames_ready);
}

EMSCRIPTEN_KEEPALIVE double page_machine_frame_count()
{
    return static_cast<double>(progress_now().frame_count);
}

// Frame k of the N fps clock on the canvas, drawn after frames 0..k-1;
// returns its T, or -1 when the machine cannot reach it.
EMSCRIPTEN_KEEPALIVE int page_machine_show_frame(double k, int frames_per_second, int bits_per_pixel)
{
    const ShowMachine* m = show_machine();
    const auto frame = static_cast<std::int64_t>(k);
    if (m == nullptr || !m->restore_before_frame(frame)) return -1;
    const std::int64_t count = m->first_frame_count + frame * pc_timer_hz / frames_per_second;
    const auto t = static_cast<std::int32_t>(count / m->counts_per_tick);
    m->draw_frame(t, bits_per_pixel);
    page_screen_draw();
    return t;
}

// The tape from sample frame `from`: the stereo frames ready from there
// (at most `count`), whose samples start at the returned address.
EMSCRIPTEN_KEEPALIVE const std::int16_t* page_machine_tape(double from, int count, int* ready)
{
    const ShowMachine* m = show_machine();
    const std::int16_t* samples = nullptr;
    const std::int64_t mixed = m != nullptr ? m->tape_samples(&samples) : 0;
    const auto start = static_cast<std::int64_t>(from);
    const std::int64_t left = mixed - start;
    *ready = left <= 0 || samples == nullptr ? 0 : static_cast<int>(left < count ? left : count);
    return *ready > 0 ? samples + start * 2 : nullptr;
}

}  // extern "C"
