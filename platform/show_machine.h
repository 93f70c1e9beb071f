// What the stand-in asks of a show it can pause, step and seek. The stand-in
// knows nothing of the program; the program-aware side fills this table and
// registers it at static initialisation, and the stand-in holds the program
// in its per-frame PC timer read to restore states and draw frames through it.
// Frame k is the frame a clock presenting N frames a second shows, at PC count
// first_frame_count + floor(k * pc_timer_hz / N), T = that count / counts_per_tick.
#pragma once

#include <cstdint>

// The hidden first argument that starts the process as the show's reference
// run (a second, headless machine); never listed in --help.
constexpr const char* reference_run_option = "--reference-run";

struct ShowMachineProgress {
    std::int64_t frames_ready;  // the reference run has drawn frames 0..frames_ready-1
    std::int64_t frame_count;   // frames of the clock before the show's end
    bool stopped;               // it ended before the show's end: seeking is slower, the tape short
    const char* why;            // what stopped it, or ""
};

struct ShowMachine {
    int scene_count;
    const std::int32_t* scene_starts;  // T of each scene's first frame, ascending
    const char* const* scene_names;    // what each scene shows, in a few words
    std::int32_t show_end;             // the first T that is past the show
    std::int64_t first_frame_count;    // PC count of frame 0
    int counts_per_tick;               // PC counts in one T
    int mix_frequency;                 // the tape's samples a second (stereo, 16-bit)

    // At the first PC timer read, before frame 0: the program's state now is
    // the state before frame 0; the reference run for N frames a second
    // starts. Called again with another N, the run starts over for that N.
    void (*show_starting)(int frames_per_second);
    // The program's state after frames 0..k-1 of the clock, drawn but not
    // presented; false (nothing changed) outside 0..frame_count or before
    // show_starting.
    bool (*restore_before_frame)(std::int64_t k);
    // One pass of the program's frame: the scene for T drawn and presented.
    void (*draw_frame)(std::int32_t t, int bits_per_pixel);
    // The show's sound track at the clock's pace, as an offline render of the
    // whole show plays it: *samples holds the returned number of stereo
    // frames mixed so far (it only grows), from the show's first frame on,
    // and stays readable, from any thread, for the life of the process.
    std::int64_t (*tape_samples)(const std::int16_t** samples);
    ShowMachineProgress (*progress)();
    // The process started with reference_run_option first: runs it and
    // returns the exit status.
    int (*reference_run_main)(int argc, char** argv);
};

// Keeps the table (static storage); the last registration counts.
void register_show_machine(const ShowMachine* machine);
// The registered table, or nullptr when the program has none.
const ShowMachine* show_machine();
