// Fixtures for the viewer's machine: the real show started headless, the
// straight run of a clock that every seek must match, and stores filled by
// the reference run in this process.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "tools/viewer/show_store.h"

// The built pack and module, by absolute paths.
const char* built_pack();
const char* built_module();

// Starts the show headless at 32 bits per pixel as brondavo-render does and
// keeps the state before frame 0 (called again, puts it back); false when
// the data is not built.
bool start_real_show();
const std::uint8_t* state_before_first_frame();

// The show started as the program has it at its first PC timer read, its
// data found where this build made it, the reference run the built program;
// false when the data is not built.
bool start_as_the_program();

// Waits for `done`, polling; false only after a deadline far beyond any
// machine's pace, a sanitizer's build's too (a guard against a hang, not a
// timing check).
bool eventually(const std::function<bool()>& done);

// The sound brondavo-capture --fps 60 writes for the stretch from `from` to
// `to` seconds, as stereo 16-bit samples; empty if it failed.
std::vector<std::int16_t> captured_sound(const char* from, const char* to);

// Frame k of the N fps clock for the first T at or after t.
std::int64_t frame_at(int frames_per_second, std::int32_t t);

// The straight run, as brondavo-render --fps N draws it: frames 0..last,
// each presented and read back; the picture of each frame in `wanted`.
// Call it first, once, in a process fresh from start_real_show.
using Pictures = std::map<std::int64_t, std::vector<std::uint8_t>>;
Pictures straight_run(int frames_per_second, const std::vector<std::int64_t>& wanted);
// The same, handing every frame's frame buffer (with its tail) to `each`.
void straight_run_frames(int frames_per_second, const std::function<void(std::int64_t k)>& each);

// A store in fresh shared memory, laid out for N fps and left empty, or
// filled by run_reference in this process from the state before frame 0.
ShowStore empty_store(int frames_per_second);
ShowStore filled_store(int frames_per_second);

// The screen as presented, as red, green, blue bytes.
std::vector<std::uint8_t> screen_picture();
// 64 bits of the frame buffer's bytes, its tail included.
std::uint64_t frame_digest();
