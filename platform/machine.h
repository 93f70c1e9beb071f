// Inside the stand-in PC: the state its parts share. Nothing outside
// platform/ includes this.
#pragma once

#include <cstdint>

// The first MiB of the address space, as the DPMI host maps it.
constexpr std::uint32_t conventional_size = 0x100000;
extern std::uint8_t conventional_memory[conventional_size];

// BIOS data area: the timer tick count at 0040:006C and the midnight flag at 0040:0070.
constexpr std::uint32_t bios_tick_count_address = 0x46C;
constexpr std::uint32_t bios_midnight_flag_address = 0x470;

// The VESA card: 4 MiB of video memory seen through window A at 0xA0000.
constexpr std::uint32_t window_a_address = 0xA0000;
constexpr std::uint32_t window_size = 0x10000;
constexpr int video_memory_bytes = 4 * 1024 * 1024;
extern std::uint8_t card_memory[video_memory_bytes];
extern std::uint8_t* window_a;  // card_memory + 64 KiB * window position

// Brings the stand-in PC up on first use: the timer interrupt, the exit and
// signal handlers. Every service calls it; it is cheap after the first call.
void platform_start();
bool platform_is_headless();

// The video BIOS (int 10h) and keyboard BIOS (int 16h).
struct RealModeRegisters;
void video_bios(RealModeRegisters* registers);
void keyboard_bios(RealModeRegisters* registers);

// Layout of the mode the card shows, for the display.
struct ScreenLayout {
    int mode_number;  // 3 = text mode
    int width;
    int height;
    int bits_per_pixel;
    int bytes_per_line;
};
ScreenLayout current_screen_layout();

// Key buffer of the keyboard BIOS: 15 keys, as the BIOS's 16-word ring holds.
bool key_buffer_put(int code);
bool key_buffer_peek(int* code);
bool key_buffer_take(int* code);

// The code a key wait returns when no key can ever come: Escape, which every
// caller takes as No or as the end.
constexpr int no_more_keys_code = 0x011B;

// Interrupt-mask lock: the IRQ thread runs every handler holding it.
void run_timer_interrupt();
void stop_timer_interrupt_thread();
void start_timer_interrupt_thread();
