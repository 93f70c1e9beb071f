// Music playback: the module is loaded at start-up and played from the
// timer interrupt, whose update lets the library refill the sound card.
#include "music/music.h"

#include <fcntl.h>
#include <mikmod.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "music/library_setup.h"
#include "music/music_volume.h"
#include "music/sound_blaster.h"
#include "platform/data_path.h"
#include "platform/dos_extender.h"
#include "video/present.h"

namespace {

constexpr int timer_vector = 8;
constexpr const char* module_file = "brondavo.xm";

MODULE* music_module = nullptr;
InterruptVector saved_timer_vector{};

[[noreturn]] void fail(const char* format)
{
    restore_text_mode();
    std::printf(format, MikMod_strerror(MikMod_errno));
    std::exit(1);
}

// Player_Load, but only from a regular file: opened without waiting and
// checked first, so a FIFO or a device cannot keep the start-up waiting for
// ever. Anything else fails as a file that holds no module, and a file that
// cannot be opened with the library's own error.
MODULE* load_module(const char* path)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        MikMod_errno = MMERR_OPENING_FILE;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        MikMod_errno = MMERR_NOT_A_MODULE;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        MikMod_errno = MMERR_OPENING_FILE;
        return nullptr;
    }
    // The library reads the module a byte at a time, and with the timer's
    // thread running every getc would take the stream's lock.
    __fsetlocking(file, FSETLOCKING_BYCALLER);
    MODULE* module = Player_LoadFP(file, music_max_channels, 0);
    std::fclose(file);
    return module;
}

}  // namespace

void music_start()
{
    md_mixfreq = 44100;
    sound_blaster_buffer_bytes = 16000;
    md_mode = music_output_mode;
    md_device = 0;
    register_loader_and_drivers();
    register_player_tick();
    if (MikMod_Init("")) fail("MikMod Driver error: %s.\n");
    music_module = load_module(data_file_path(module_file));
    if (music_module == nullptr) fail("MikMod Error: %s\n");
    MikMod_SetNumVoices(music_module->numchn, -1);
    get_interrupt_vector(timer_vector, &saved_timer_vector);
    chain_interrupt_vector(timer_vector, InterruptVector{program_code_selector(), timer_tick});
}

void music_play()
{
    if (music_module != nullptr) Player_Start(music_module);
}

void music_stop()
{
    if (music_module == nullptr) return;
    // Off the timer first: once the vector is back, no update can run.
    set_interrupt_vector(timer_vector, saved_timer_vector);
    Player_Stop();
    Player_Free(music_module);
    music_module = nullptr;
    MikMod_Exit();
}

// Runs inside the library's update, with the library's lock held: no call
// into the library from here. The master volume goes in before the tick, so
// the voices the tick sends already carry it; the library's own tick then
// advances the module and makes the output tempo follow the module's.
void player_tick()
{
    const unsigned percent = std::min<unsigned>(music_volume.load(std::memory_order_relaxed), 100);
    md_musicvolume = static_cast<UBYTE>(percent * 128 / 100);
    run_library_tick();
}

void timer_tick()
{
    MikMod_Update();
}
