// The DPMI host's view of memory below 1 MiB, real-mode interrupt calls,
// the selector through which the program reaches video memory, and the
// extender's protected-mode interrupt vectors with its chaining wrappers.
#include "platform/dos_extender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/pc/interrupts.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/lifecycle.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_card.h"

namespace {

constexpr std::uint16_t own_code_selector = 0x00A7;

// Chained handlers: each chain gets a wrapper that runs the new handler and
// then the one found before, as the extender's chaining wrapper does. A
// wrapper is reused once no vector can reach it any more.
constexpr int chain_slot_count = 16;
struct ChainSlot {
    InterruptRoutine handler;
    InterruptVector previous;
};
ChainSlot chain_slots[chain_slot_count];

template <int slot>
void chain_wrapper()
{
    chain_slots[slot].handler();
    chain_slots[slot].previous.offset();
}

template <int... slots>
constexpr InterruptRoutine wrappers_of(int slot, std::integer_sequence<int, slots...>)
{
    constexpr InterruptRoutine all[] = {chain_wrapper<slots>...};
    return all[slot];
}
InterruptRoutine wrapper_of(int slot)
{
    return wrappers_of(slot, std::make_integer_sequence<int, chain_slot_count>{});
}

int slot_of(InterruptRoutine routine)
{
    for (int s = 0; s < chain_slot_count; ++s)
        if (wrapper_of(s) == routine) return s;
    return -1;
}

int free_chain_slot()
{
    bool reachable[chain_slot_count] = {};
    for (int v = 0; v < interrupt_vector_count; ++v) {
        int s = slot_of(interrupt_vector(v).offset);
        while (s >= 0 && !reachable[s]) {
            reachable[s] = true;
            s = slot_of(chain_slots[s].previous.offset);
        }
    }
    for (int s = 0; s < chain_slot_count; ++s)
        if (!reachable[s]) return s;
    return -1;
}

bool valid_vector(int number)
{
    return number >= 0 && number < interrupt_vector_count;
}

}  // namespace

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

std::uint16_t program_code_selector()
{
    return own_code_selector;
}

void get_interrupt_vector(int number, InterruptVector* out)
{
    platform_start();
    if (!valid_vector(number) || out == nullptr) return;
    disable_interrupts();
    *out = interrupt_vector(number);
    enable_interrupts();
}

void set_interrupt_vector(int number, InterruptVector saved)
{
    platform_start();
    if (!valid_vector(number) || saved.offset == nullptr) return;
    disable_interrupts();
    put_interrupt_vector(number, saved);
    enable_interrupts();
}

void chain_interrupt_vector(int number, InterruptVector handler)
{
    platform_start();
    if (!valid_vector(number) || handler.offset == nullptr) return;
    disable_interrupts();
    const int slot = free_chain_slot();
    if (slot < 0) {
        enable_interrupts();
        std::fprintf(stderr, "brondavo: no room to chain another handler on vector %d\n", number);
        return;
    }
    chain_slots[slot] = ChainSlot{handler.offset, interrupt_vector(number)};
    put_interrupt_vector(number, InterruptVector{own_code_selector, wrapper_of(slot)});
    enable_interrupts();
}
