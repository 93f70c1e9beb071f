// The stand-in PC's memory below 1 MiB, as the DPMI host maps it, and the
// BIOS data it holds.
#pragma once

#include <cstdint>

constexpr std::uint32_t conventional_size = 0x100000;
extern std::uint8_t conventional_memory[conventional_size];

// BIOS data area: the timer tick count at 0040:006C and the midnight flag at 0040:0070.
constexpr std::uint32_t bios_tick_count_address = 0x46C;
constexpr std::uint32_t bios_midnight_flag_address = 0x470;
