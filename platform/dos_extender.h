// The services the program gets from its DOS extender and DPMI host: real-mode
// interrupt calls (the BIOS behind them), conventional memory, the selector
// of video memory, and protected-mode interrupt vectors.
#pragma once

#include <cstdint>

// The register block of a real-mode interrupt call (DPMI function 0300h).
struct RealModeRegisters {
    std::uint16_t ax;
    std::uint16_t bx;
    std::uint16_t cx;
    std::uint16_t dx;
    std::uint16_t di;
    std::uint16_t es;
    std::uint16_t flags = 0;  // returned: carry (bit 0) and zero (bit 6) flags
};
constexpr std::uint16_t carry_flag = 0x0001;
constexpr std::uint16_t zero_flag = 0x0040;

// Runs interrupt `number` in real mode; returns the registers as the BIOS left
// them. The BIOS has the video services (10h) and the keyboard services (16h).
RealModeRegisters real_mode_interrupt(int number, RealModeRegisters registers);

// Linear address (below 1 MiB, paragraph-aligned) of a buffer of at least
// 256 bytes in conventional memory; its real-mode segment is address / 16.
extern const std::uint32_t transfer_buffer;

void copy_from_conventional(std::uint32_t address, std::uint32_t length, void* destination);

// Selector of linear memory from address 0. Memory behind it is reached
// through far_pointer: the bytes from `linear` up to the end of the 64 KiB
// block holding it (window A is the block at 0xA0000) are host memory there.
extern const std::uint16_t conventional_selector;
std::uint8_t* far_pointer(std::uint16_t selector, std::uint32_t linear);

// Protected-mode interrupt vectors (DPMI 0204h / 0205h and chaining).
using InterruptRoutine = void (*)();
struct InterruptVector {
    std::uint16_t selector;
    InterruptRoutine offset;
};
std::uint16_t program_code_selector();
void get_interrupt_vector(int number, InterruptVector* out);
// From now on every interrupt runs handler, then the handler found before;
// the handler runs on a stack of its own.
void chain_interrupt_vector(int number, InterruptVector handler);
void set_interrupt_vector(int number, InterruptVector saved);
