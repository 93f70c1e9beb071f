/*
 * Gives the host a table of constants and functions for drawing the show's frames and jumping
 * between them. The first show_starting with a usable rate copies the carried state. A new rate
 * also starts a reference child, whose store the seek, tape and progress functions then read.
 * These functions share the child, the rate and the kept state, so a seek fails until
 * show_starting has accepted a rate. Drawing needs none of them.
 */
#include "tools/viewer/program_machine.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/data_path.h"
#include "platform/show_machine.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "tools/common/show_times.h"
#include "tools/viewer/carried_state.h"
#include "tools/viewer/seek.h"
#include "video/present.h"

namespace {

const char* const scene_names[scene_count] = {"plasma through masks", "banded reveal",       "title bands",
                                              "second title bands",   "strips and sparkles", "wavy tunnel",
                                              "floor and ceiling",    "smeared stripes",     "closing fade"};

std::string executable = "/proc/self/exe";
int machine_fps = 0;
bool state_kept = false;
alignas(64) std::uint8_t state_before_first_frame[carried_state_bytes];
ReferenceChild child{0, {nullptr}, 0};
const char* no_run_reason = "";

// The data file the program opened, by a path that holds from any directory.
std::string absolute_data_path(const char* name)
{
    // The result is copied into the returned string before this buffer goes. A file that cannot be
    // resolved gives an empty path, which show_starting takes as missing.
    char resolved[PATH_MAX];
    return realpath(data_file_path(name), resolved) != nullptr ? resolved : "";
}

void show_starting(int frames_per_second)
{
    if (frames_per_second < 1 || frames_per_second > max_frames_per_second) return;
    // Only the first call sees the state before frame 0; a later clock (a
    // loop, another refresh rate) starts from the same state.
    if (!state_kept) save_carried_state(state_before_first_frame);
    state_kept = true;
    // The same rate again, as on a loop, keeps the child and whatever its store holds so far.
    if (frames_per_second == machine_fps) return;
    // The earlier store stays mapped: the host may still be playing its tape.
    stop_reference_child(&child);
    machine_fps = frames_per_second;
    const std::string pack = absolute_data_path("brondavo.dat");
    const std::string module = absolute_data_path("brondavo.xm");
    no_run_reason = "the show's data files are not where they were";
    if (pack.empty() || module.empty()) return;
    child = start_reference_child(executable.c_str(), frames_per_second, pack.c_str(), module.c_str());
    // Set even when the start worked: progress shows it only while the store has no base, which
    // after this call means that no memory was had.
    no_run_reason = "no memory for the reference run";
}

bool restore_before_frame(std::int64_t k)
{
    if (!state_kept) return false;
    return seek_before_frame(child.store, state_before_first_frame, machine_fps, k);
}

void draw_frame(std::int32_t t, int bits_per_pixel)
{
    render_scenes(t);
    present_frame(frame, bits_per_pixel);
}

std::int64_t tape_samples(const std::int16_t** samples)
{
    *samples = store_tape(child.store);
    return store_tape_ready(child.store);
}

ShowMachineProgress progress()
{
    // Called for its effect: it reaps a child that has ended and marks an unfinished store as
    // failed, so the outcome read below is up to date.
    reference_child_running(&child);
    const std::int64_t frame_count = machine_fps > 0 ? clock_frame_count(machine_fps) : 0;
    // Without a store the run counts as failed once a rate is set, and as not yet begun before
    // that.
    if (child.store.base == nullptr) return {0, frame_count, machine_fps > 0, no_run_reason};
    const StoreOutcome outcome = store_outcome(child.store);
    return {store_frames_ready(child.store), frame_count, outcome == StoreOutcome::failed,
            outcome == StoreOutcome::failed ? store_header(child.store).why : ""};
}

constexpr ShowMachine program_machine{
    .scene_count = scene_count,
    .scene_starts = scene_starts,
    .scene_names = scene_names,
    .show_end = show_end,
    .first_frame_count = first_frame_count,
    .counts_per_tick = counts_per_tick,
    .mix_frequency = tape_frequency,
    .show_starting = show_starting,
    .restore_before_frame = restore_before_frame,
    .draw_frame = draw_frame,
    .tape_samples = tape_samples,
    .progress = progress,
    .reference_run_main = reference_child_main,
};

// The comma turns the call into an initialiser that yields true. The table is constexpr, so it is
// ready before this runs.
[[maybe_unused]] const bool registered = (register_show_machine(&program_machine), true);

}  // namespace

void set_reference_executable(const char* path)
{
    executable = path;
}

const ReferenceChild& reference_child()
{
    return child;
}
