// The 80x25 colour text screen of mode 3: character and attribute pairs at
// B800:0000, and the BIOS's cursor, written as the BIOS teletype writes.
#pragma once

#include <cstdint>

constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr std::uint32_t text_memory_address = 0xB8000;
constexpr int text_memory_bytes = text_columns * text_rows * 2;

// Bytes as written to standard output: a line feed starts a new line (the C
// library's text mode writes carriage return and line feed), carriage return,
// backspace and tab move the cursor, the bottom line scrolls up.
void text_screen_write(const char* bytes, int count);
void text_screen_clear();  // setting the mode: blank screen, cursor home
int text_screen_cursor();  // row * 80 + column
const std::uint8_t* text_screen_cells();
