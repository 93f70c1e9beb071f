// Test fixtures for the scenes: deterministic stand-in images, the real
// lookup tables, and snapshots of every buffer the scenes carry over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fx/image.h"

// Fills every image with varied content that keeps the images' own rules
// (masks pure white or black, byte 3 zero, key colours and near misses in
// pic_a and pic_b), builds the lookup tables once, points saved_frame at a
// buffer of its own, and resets all scene state as at program start.
void load_synthetic_world();

// Loads the real asset pack from the build directory, if it is there.
bool load_real_world();

// Scene state as at program start: black frame and layers, music at 100,
// no sparkles placed, the random generator unseeded.
void reset_scene_state();

// A copy of all mutable state the scenes read or write.
struct SceneSnapshot {
    std::vector<Pixel> frame, scratch, reveal, sparkles, saved;
    std::int32_t sparkles_placed = 0;
    bool masked_picture_ready = false;  // scratch_holds_masked_picture: not compared, it only saves work
    std::uint32_t random_next = 0;
    std::uint8_t volume = 0;
};
SceneSnapshot take_snapshot();
void take_snapshot(SceneSnapshot& into);  // reuses into's storage
void restore_snapshot(const SceneSnapshot& snapshot);

// Index of the first pixel where two snapshots differ, in any buffer, or -1;
// what names the buffer.
struct SnapshotDifference {
    const char* what = nullptr;
    int index = -1;
    std::uint32_t a = 0, b = 0;  // the two values there
};
SnapshotDifference first_difference(const SceneSnapshot& a, const SceneSnapshot& b);

// Mixes the bits of an integer: the source of the stand-in images.
std::uint32_t mix_bits(std::uint32_t x);

std::uint8_t colour_byte(Pixel p, int byte);  // byte 0 blue .. 3

// Runs draw at now from the current state, then the same frame again with
// reference from the same state; succeeds when both leave every buffer
// identical. Afterwards the state is the reference's result.
using SceneDraw = void (*)(std::int32_t);
bool same_as_reference(SceneDraw draw, SceneDraw reference, std::int32_t now, std::string& why);

// Fills frame (its spare tail included) with arbitrary bytes, 4th bytes too.
void scramble_frame(std::uint32_t seed);
