// The DPMI host's view of memory below 1 MiB, real-mode interrupt calls and
// the selector through which the program reaches video memory.
#include <algorithm>
#include <cstring>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "video/dos_services.h"

alignas(64) std::uint8_t conventional_memory[conventional_size];

// 16 KiB in low memory, paragraph-aligned, as the extender's transfer buffer is.
extern const std::uint32_t transfer_buffer = 0x20000;
extern const std::uint16_t conventional_selector = 0x00C7;

RealModeRegisters real_mode_interrupt(int number, RealModeRegisters registers)
{
    platform_start();
    registers.flags = 0;
    switch (number) {
        case 0x10:
            video_bios(&registers);
            break;
        case 0x16:
            keyboard_bios(&registers);
            break;
        default:
            break;  // no other BIOS service is there: the call returns unchanged
    }
    return registers;
}

void copy_from_conventional(std::uint32_t address, std::uint32_t length, void* destination)
{
    if (destination == nullptr) return;
    auto* out = static_cast<std::uint8_t*>(destination);
    // Past the first MiB there is nothing: those bytes read as zero.
    const std::uint32_t inside =
        address >= conventional_size ? 0 : std::min(length, conventional_size - address);
    // The timer interrupt writes the BIOS data area; reading with interrupts
    // off keeps the copy consistent, as cli around a far copy would.
    disable_interrupts();
    if (inside > 0) std::memcpy(out, conventional_memory + address, inside);
    enable_interrupts();
    std::memset(out + inside, 0, length - inside);
}

std::uint8_t* far_pointer(std::uint16_t selector, std::uint32_t linear)
{
    if (selector != conventional_selector || linear >= conventional_size) return nullptr;
    if (linear >= window_a_address && linear < window_a_address + window_size)
        return window_a + (linear - window_a_address);
    return conventional_memory + linear;
}
