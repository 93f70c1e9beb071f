// The runtime library's keyboard calls, each one BIOS int 16h function.
#include "video/keyboard_services.h"

#include "platform/dos_extender.h"

namespace {

RealModeRegisters keyboard(std::uint16_t function)
{
    RealModeRegisters r{};
    // The BIOS takes its function number in AH, so 0x10 becomes AX = 0x1000.
    r.ax = static_cast<std::uint16_t>(function << 8);
    return real_mode_interrupt(0x16, r);
}

}  // namespace

int key_read_extended()
{
    const int code = keyboard(0x10).ax;
    const int character = code & 0xFF;
    // Up arrow as AX = 48E0h gives 256 + 48h = 328, clear of every character code.
    return character != 0 && character != 0xE0 ? character : 256 + (code >> 8);
}

int key_status()
{
    const RealModeRegisters r = keyboard(0x01);
    if (r.flags & zero_flag) return 0;
    // Zero stays reserved for an empty buffer.
    return r.ax == 0 ? -1 : r.ax;
}

int key_read()
{
    return keyboard(0x00).ax;
}
