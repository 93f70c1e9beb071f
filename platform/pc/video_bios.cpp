// The video BIOS with its VESA BIOS Extensions (VBE 2.0), int 10h.
#include <cstdio>
#include <cstring>

#include "platform/pc/video_bios.h"

#include "platform/dos_extender.h"
#include "platform/pc/lifecycle.h"
#include "platform/pc/machine.h"
#include "platform/pc/text_screen.h"

namespace {

constexpr std::uint16_t vbe_success = 0x004F;
constexpr std::uint16_t vbe_failed = 0x014F;

int current_mode = text_mode;
int window_position = 0;

void put16(std::uint8_t* at, unsigned value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::uint8_t* at, std::uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

// Real-mode buffer ES:DI, or nullptr when `size` bytes there would run past 1 MiB.
std::uint8_t* real_mode_buffer(const RealModeRegisters& r, std::uint32_t size)
{
    const std::uint32_t linear = static_cast<std::uint32_t>(r.es) * 16 + r.di;
    if (linear + size > conventional_size) return nullptr;
    return conventional_memory + linear;
}

// Where the card keeps its ROM strings and mode list (in the video BIOS ROM at C000h).
constexpr std::uint32_t rom_strings = 0xC0100;

void write_rom_data()
{
    static const char oem[] = "Stand-in VGA BIOS";
    std::memcpy(conventional_memory + rom_strings, oem, sizeof oem);
    std::uint8_t* list = conventional_memory + rom_strings + 0x40;
    for (const CardMode& m : card_modes) {
        if (m.number < 0x100) continue;  // VGA modes are not in the VESA list
        put16(list, m.number);
        list += 2;
    }
    put16(list, 0xFFFF);
}

void controller_info(RealModeRegisters* r)
{
    std::uint8_t* block = real_mode_buffer(*r, 512);
    if (block == nullptr) {
        r->ax = vbe_failed;
        return;
    }
    write_rom_data();
    std::memset(block, 0, 512);
    std::memcpy(block, "VESA", 4);
    put16(block + 4, 0x0200);                               // VBE 2.0
    put32(block + 6, 0xC0000000 | (rom_strings & 0xFFFF));  // OEM string, C000:0100
    put32(block + 10, 0x00000001);                          // 8-bit DAC switchable
    put32(block + 14, 0xC0000000 | ((rom_strings + 0x40) & 0xFFFF));
    put16(block + 18, video_memory_bytes / 65536);  // memory in 64 KiB units
    r->ax = vbe_success;
}

void mode_info(RealModeRegisters* r)
{
    const CardMode* m = find_card_mode(r->cx);
    std::uint8_t* block = real_mode_buffer(*r, 256);
    if (m == nullptr || block == nullptr) {
        r->ax = vbe_failed;
        return;
    }
    const int line = bytes_per_line(*m);
    const int page = line * m->height;
    std::memset(block, 0, 256);
    put16(block + 0, 0x001B);  // supported, extended info, colour, graphics; banked only, no BIOS output
    block[2] = 0x07;           // window A: present, readable, writable
    block[3] = 0x00;           // no window B
    put16(block + 4, 64);      // granularity, KiB
    put16(block + 6, 64);      // window size, KiB
    put16(block + 8, 0xA000);  // window A segment
    put16(block + 10, 0);
    put32(block + 12, 0);  // no far window function: use 4F05h
    put16(block + 16, static_cast<unsigned>(line));
    put16(block + 18, m->width);
    put16(block + 20, m->height);
    block[22] = 8;  // character cell
    block[23] = m->height >= 400 ? 16 : 8;
    block[24] = 1;  // planes
    block[25] = m->bits_per_pixel;
    block[26] = 1;  // banks
    block[27] = m->memory_model;
    block[28] = 0;  // bank size
    const int pages = video_memory_bytes / page - 1;
    block[29] = static_cast<std::uint8_t>(pages > 255 ? 255 : pages);
    block[30] = 1;
    // Direct-colour field sizes and positions: red, green, blue, reserved.
    struct Fields {
        std::uint8_t f[8];
    };
    Fields fields{};
    switch (m->bits_per_pixel) {
        case 15:
            fields = {{5, 10, 5, 5, 5, 0, 1, 15}};
            break;
        case 16:
            fields = {{5, 11, 6, 5, 5, 0, 0, 0}};
            break;
        case 24:
            fields = {{8, 16, 8, 8, 8, 0, 0, 0}};
            break;
        case 32:
            fields = {{8, 16, 8, 8, 8, 0, 8, 24}};
            break;
        default:
            break;
    }
    std::memcpy(block + 31, fields.f, 8);
    block[39] = m->bits_per_pixel == 15 || m->bits_per_pixel == 32 ? 0x02 : 0x00;  // reserved bits usable
    // No linear frame buffer: bytes 40.. stay zero.
    r->ax = vbe_success;
}

bool enter_mode(int number, bool clear)
{
    const CardMode* m = find_card_mode(number);
    if (m == nullptr) return false;
    if (!host().display->show(
            ScreenLayout{m->number, m->width, m->height, m->bits_per_pixel, bytes_per_line(*m)}))
        return false;
    if (clear) std::memset(card_memory, 0, sizeof card_memory);
    current_mode = number;
    window_position = 0;
    window_a = card_memory;
    return true;
}

// Mode 3 is set with a blank screen, unless asked to keep video memory.
void enter_text_mode(bool clear)
{
    if (clear) text_screen_clear();
    if (current_mode != text_mode)
        host().display->hide();
    else
        host().display->text_changed();
    current_mode = text_mode;
    window_position = 0;
    window_a = card_memory;
}

void set_mode(RealModeRegisters* r)
{
    const int number = r->bx & 0x3FFF;
    const bool linear = (r->bx & 0x4000) != 0;  // this card has no linear frame buffer
    const bool clear = (r->bx & 0x8000) == 0;
    if (number == text_mode) {
        enter_text_mode(clear);
        r->ax = vbe_success;
        return;
    }
    r->ax = !linear && enter_mode(number, clear) ? vbe_success : vbe_failed;
}

void window_control(RealModeRegisters* r)
{
    const int bh = r->bx >> 8;
    const int bl = r->bx & 0xFF;
    if (bl != 0 || current_mode == text_mode) {  // window A only, and only in a VESA mode
        r->ax = vbe_failed;
        return;
    }
    if (bh == 1) {
        r->dx = static_cast<std::uint16_t>(window_position);
        r->ax = vbe_success;
        return;
    }
    if (bh != 0 || static_cast<std::uint32_t>(r->dx) * window_size >= video_memory_bytes) {
        r->ax = vbe_failed;
        return;
    }
    window_position = r->dx;
    window_a = card_memory + static_cast<std::uint32_t>(window_position) * window_size;
    r->ax = vbe_success;
}

void vesa(RealModeRegisters* r)
{
    switch (r->ax & 0xFF) {
        case 0x00:
            controller_info(r);
            break;
        case 0x01:
            mode_info(r);
            break;
        case 0x02:
            set_mode(r);
            break;
        case 0x03:
            r->bx = static_cast<std::uint16_t>(current_mode);
            r->ax = vbe_success;
            break;
        case 0x05:
            window_control(r);
            break;
        default:
            break;  // AL stays other than 4Fh: function not supported
    }
}

}  // namespace

void video_bios(RealModeRegisters* r)
{
    const int ah = r->ax >> 8;
    if (ah == 0x4F) {
        vesa(r);
    } else if (ah == 0x00) {
        // Set a VGA mode: 3 is the 80x25 colour text mode, 13h the 320x200 one.
        const int al = r->ax & 0x7F;
        if (al == 0x03 || al == 0x02)
            enter_text_mode((r->ax & 0x80) == 0);
        else if (al == 0x13)
            enter_mode(0x13, (r->ax & 0x80) == 0);
    }
}

int video_mode()
{
    return current_mode;
}
