// A new carried state (a scene's layer, a counter it keeps) is added here:
// a part in carried_parts, with its place in part_bytes or CarriedNumbers.
#include "tools/viewer/carried_state.h"

#include <cstring>

#include "assets/images.h"
#include "music/music_volume.h"
#include "scenes/frame.h"
#include "scenes/scene_state.h"
#include "scenes/sparkle_random.h"

namespace {

enum Part { frame_part, scratch_part, reveal_part, sparkle_part, saved_part, numbers_part };

// The carried numbers, packed (padding zero) so that equal states are equal bytes.
struct CarriedNumbers {
    std::int32_t sparkles_placed;
    std::uint32_t sparkle_random_next;
    std::uint8_t music_volume;
    std::uint8_t scratch_holds_masked_picture;  // scene 2's layer is in scratch_frame
    std::uint8_t unused[6];
};

constexpr int frame_bytes = frame_storage_bytes;  // with the spare tail, which the smear reads
constexpr int aligned(int bytes)
{
    return (bytes + 63) / 64 * 64;
}
constexpr int offset_after(int offset, int bytes)
{
    return offset + aligned(bytes);
}

constexpr int scratch_offset = offset_after(0, frame_bytes);
constexpr int reveal_offset = offset_after(scratch_offset, frame_bytes);
constexpr int sparkle_offset = offset_after(reveal_offset, frame_bytes);
constexpr int saved_offset = offset_after(sparkle_offset, frame_bytes);
constexpr int numbers_offset = offset_after(saved_offset, picture_bytes);
static_assert(offset_after(numbers_offset, sizeof(CarriedNumbers)) == carried_state_bytes);

// The bytes of a part in the program's memory; none for the numbers.
std::uint8_t* part_bytes(int part)
{
    switch (part) {
        case frame_part:
            return pixel_bytes(frame);
        case scratch_part:
            return pixel_bytes(scratch_frame);
        case reveal_part:
            return pixel_bytes(reveal_layer);
        case sparkle_part:
            return pixel_bytes(sparkle_layer);
        case saved_part:
            return pixel_bytes(saved_frame);  // inside pack_area, fixed by decode_assets
    }
    return nullptr;
}

}  // namespace

const CarriedPart carried_parts[carried_part_count] = {
    {"frame", frame_bytes, 0},
    // Scene 2 builds its masked picture here once and reads it from then on
    // (scratch_holds_masked_picture says so); scenes 6 and 7 cast into it.
    {"scratch_frame", frame_bytes, scratch_offset},
    {"reveal_layer", frame_bytes, reveal_offset},
    {"sparkle_layer", frame_bytes, sparkle_offset},
    {"saved_frame", picture_bytes, saved_offset},
    {"numbers", sizeof(CarriedNumbers), numbers_offset},
};

void save_carried_part(int part, std::uint8_t* to)
{
    if (part != numbers_part) {
        std::memcpy(to, part_bytes(part), static_cast<std::size_t>(carried_parts[part].size));
        return;
    }
    CarriedNumbers numbers{};
    numbers.sparkles_placed = sparkles_placed;
    numbers.sparkle_random_next = sparkle_random_next;
    numbers.music_volume = music_volume.load(std::memory_order_relaxed);
    numbers.scratch_holds_masked_picture = scratch_holds_masked_picture ? 1 : 0;
    std::memcpy(to, &numbers, sizeof numbers);
}

void restore_carried_part(int part, const std::uint8_t* from)
{
    if (part != numbers_part) {
        std::memcpy(part_bytes(part), from, static_cast<std::size_t>(carried_parts[part].size));
        return;
    }
    CarriedNumbers numbers;
    std::memcpy(&numbers, from, sizeof numbers);
    sparkles_placed = numbers.sparkles_placed;
    sparkle_random_next = numbers.sparkle_random_next;
    music_volume.store(numbers.music_volume, std::memory_order_relaxed);
    scratch_holds_masked_picture = numbers.scratch_holds_masked_picture != 0;
}

void save_carried_state(std::uint8_t* record)
{
    for (int part = 0; part < carried_part_count; ++part)
        save_carried_part(part, record + carried_parts[part].offset);
}

void restore_carried_state(const std::uint8_t* record)
{
    for (int part = 0; part < carried_part_count; ++part)
        restore_carried_part(part, record + carried_parts[part].offset);
}
