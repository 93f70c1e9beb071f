/*
 * Holds the video memory and its window pointer, and looks up modes and their line lengths.
 */
#include "platform/pc/video_card.h"

alignas(64) std::uint8_t card_memory[video_memory_bytes];
std::uint8_t* window_a = card_memory;

const CardMode* find_card_mode(int number)
{
    for (const CardMode& m : card_modes)
        if (m.number == number) return &m;
    return nullptr;
}

int bytes_per_line(const CardMode& mode)
{
    // Rounds up to whole bytes: 640 pixels of 15 bits take 1280.
    return mode.width * ((mode.bits_per_pixel + 7) / 8);
}
