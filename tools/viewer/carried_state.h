// The program's state carried from one frame to the next: everything a
// frame reads that an earlier frame wrote. Saved and restored, it puts the
// program back at any point of the show; a part missing here shows as a
// differing frame in tests/viewer. The images, the tables and the per-frame
// scratch arrays that every frame rewrites before reading are not in it.
#pragma once

#include <cstdint>

#include "fx/image.h"

struct CarriedPart {
    const char* name;
    int size;    // bytes
    int offset;  // in a whole-state record
};

constexpr int carried_part_count = 6;
extern const CarriedPart carried_parts[carried_part_count];
// The bytes of one whole-state record, every part at its offset: four
// 320x200 buffers with their spare tails, saved_frame, and the numbers.
constexpr int carried_state_bytes = 4 * frame_storage_bytes + picture_bytes + 64;

// Copies part `part` of the program's state out to `to` (size bytes), or
// back in from `from`.
void save_carried_part(int part, std::uint8_t* to);
void restore_carried_part(int part, const std::uint8_t* from);

// The whole state, as one record of carried_state_bytes.
void save_carried_state(std::uint8_t* record);
void restore_carried_state(const std::uint8_t* record);
