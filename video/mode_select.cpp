// The search for a 320x200 mode of 32 or 24 bits per pixel that the user accepts.
#include "video/mode_select.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/dos_extender.h"
#include "video/keyboard_services.h"

namespace {

// Little-endian: bytes 40h 01h give 0140h = 320.
unsigned read16(const std::uint8_t* at)
{
    return static_cast<unsigned>(at[0] | at[1] << 8);
}

}  // namespace

ModeInfo query_mode_info(int mode_number)
{
    RealModeRegisters r{};
    r.ax = 0x4F01;
    r.cx = static_cast<std::uint16_t>(mode_number);
    // ES:DI is a real-mode address, segment * 16 + offset, so with DI = 0 the buffer must start on
    // a 16-byte boundary.
    r.es = static_cast<std::uint16_t>(transfer_buffer / 16);
    r.di = 0;
    r = real_mode_interrupt(0x10, r);
    std::uint8_t block[256];
    copy_from_conventional(transfer_buffer, sizeof block, block);
    // The fields are filled in even when the call fails, and then hold whatever the buffer held,
    // so supported has to be tested before them.
    return ModeInfo{r.ax == 0x004F, read16(block + 0x12), read16(block + 0x14), block[0x19]};
}

ModeChoice select_video_mode()
{
    for (int m = 0; m <= 0x3000; ++m) {
        const ModeInfo info = query_mode_info(m);
        const int bits = info.bits_per_pixel;
        if (!info.supported || info.width != 320 || info.height != 200) continue;
        if (bits == 32) {
            std::printf("Mode %X: %d*%d*%d (fast) Use it? [Y,N] ", m, 320, 200, 32);
        } else if (bits == 24) {
            std::printf("Mode %X: %d*%d*%d (slow) Use it? [Y,N] ", m, static_cast<int>(info.width),
                        static_cast<int>(info.height), 24);
        } else {
            continue;
        }
        // The prompt has no newline, so it is flushed before the wait for a key.
        std::fflush(stdout);
        // Any key but y or Y declines this mode for good.
        const int answer = key_read_extended();
        if (answer == 'y' || answer == 'Y') {
            console_put_char(answer);
            return ModeChoice{static_cast<std::uint8_t>(bits), m};
        }
    }
    std::printf("No mode selected!\n");
    std::fflush(stdout);
    std::exit(0);
}
