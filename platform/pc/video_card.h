// The stand-in VESA card: its modes and its 4 MiB of video memory, seen
// through window A at 0xA0000.
#pragma once

#include <cstdint>

#include "platform/pc/text_screen.h"

struct CardMode {
    std::uint16_t number;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t bits_per_pixel;
    std::uint8_t memory_model;  // 4 packed pixel, 6 direct colour
};

// A card of its day: the VGA's mode 13h, the VESA standard numbers, and the
// vendor's own numbers for the 32-bit modes; each fits in 4 MiB.
constexpr CardMode card_modes[] = {
    {0x013, 320, 200, 8, 4},   {0x100, 640, 400, 8, 4},  {0x101, 640, 480, 8, 4},   {0x103, 800, 600, 8, 4},
    {0x105, 1024, 768, 8, 4},  {0x10D, 320, 200, 15, 6}, {0x10E, 320, 200, 16, 6},  {0x10F, 320, 200, 24, 6},
    {0x110, 640, 480, 15, 6},  {0x111, 640, 480, 16, 6}, {0x112, 640, 480, 24, 6},  {0x113, 800, 600, 15, 6},
    {0x114, 800, 600, 16, 6},  {0x115, 800, 600, 24, 6}, {0x116, 1024, 768, 15, 6}, {0x117, 1024, 768, 16, 6},
    {0x118, 1024, 768, 24, 6}, {0x120, 320, 200, 32, 6}, {0x121, 640, 480, 32, 6},  {0x122, 800, 600, 32, 6},
    {0x123, 320, 240, 32, 6},  {0x124, 400, 300, 32, 6}, {0x130, 320, 200, 8, 4},   {0x131, 320, 240, 8, 4},
    {0x132, 320, 400, 24, 6},
};

const CardMode* find_card_mode(int number);  // nullptr if the card has no such mode
int bytes_per_line(const CardMode& mode);

constexpr std::uint32_t window_a_address = 0xA0000;
constexpr std::uint32_t window_size = 0x10000;
constexpr int video_memory_bytes = 4 * 1024 * 1024;
extern std::uint8_t card_memory[video_memory_bytes];
extern std::uint8_t* window_a;  // card_memory + 64 KiB * window position

// Layout of the mode the card shows, for the display.
struct ScreenLayout {
    int mode_number;
    int width;
    int height;
    int bits_per_pixel;
    int bytes_per_line;
};

// Mode 3, the 80x25 colour text mode: its "pixels" are the text screen's
// character and attribute pairs.
constexpr int text_mode = 3;
constexpr ScreenLayout text_mode_layout{text_mode, text_columns, text_rows, 0, text_columns * 2};
constexpr bool shows_text(const ScreenLayout& layout)
{
    return layout.mode_number == text_mode;
}
