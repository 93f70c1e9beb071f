// Offline rendering: the library mixes into the caller's memory through a
// driver of its own, with the same player routine as live playback, so the
// capture hears exactly what the show plays, at whatever pace it runs.
#include "music/music_offline.h"

#include <mikmod.h>

#include <cstdio>
#include <cstring>

#include "music/library_setup.h"
#include "music/software_driver.h"

bool offline_driver_wanted = false;

namespace {

constexpr int bytes_per_frame = 4;

MODULE* offline_module = nullptr;
std::int16_t* target = nullptr;
int target_bytes = 0;

BOOL offline_is_present()
{
    return offline_driver_wanted ? 1 : 0;
}
// Mixed in software, as by the library's own software drivers.
int offline_init()
{
    md_mode |= DMODE_SOFT_MUSIC;
    return VC_Init();
}
void offline_exit()
{
    VC_Exit();
}

// Runs inside MikMod_Update: mix exactly what the caller asked for.
void offline_update()
{
    if (target == nullptr || target_bytes <= 0) return;
    VC_WriteBytes(reinterpret_cast<SBYTE*>(target), static_cast<ULONG>(target_bytes));
    target_bytes = 0;
}

}  // namespace

constinit MDRIVER drv_offline = software_mixed_driver({
    .name = "Offline",
    .version = "Offline renderer into memory",
    .alias = "offline",
    .is_present = offline_is_present,
    .init = offline_init,
    .exit = offline_exit,
    .play_stop = VC_PlayStop,
    .update = offline_update,
});

bool music_offline_open(const char* module_path, int mix_frequency)
{
    music_offline_close();
    if (module_path == nullptr) {
        std::fprintf(stderr, "music: no module file given\n");
        return false;
    }
    if (mix_frequency < 4000 || mix_frequency > 65535) {
        std::fprintf(stderr, "music: mixing frequency %d Hz is outside 4000..65535\n", mix_frequency);
        return false;
    }
    register_loader_and_drivers();
    register_player_tick();
    md_mixfreq = static_cast<UWORD>(mix_frequency);
    md_mode = music_output_mode;
    md_device = static_cast<UWORD>(MikMod_DriverFromAlias("offline"));
    offline_driver_wanted = true;
    if (MikMod_Init("")) {
        std::fprintf(stderr, "music: MikMod Driver error: %s.\n", MikMod_strerror(MikMod_errno));
        offline_driver_wanted = false;
        return false;
    }
    offline_module = Player_Load(module_path, music_max_channels, 0);
    if (offline_module == nullptr) {
        std::fprintf(stderr, "music: %s: MikMod Error: %s\n", module_path, MikMod_strerror(MikMod_errno));
        MikMod_Exit();
        offline_driver_wanted = false;
        return false;
    }
    MikMod_SetNumVoices(offline_module->numchn, -1);
    Player_Start(offline_module);
    return true;
}

void music_offline_render(std::int16_t* frames, int frame_count)
{
    if (frames == nullptr) return;
    // In slices, so a long request never overflows the driver's byte count.
    constexpr int slice_frames = 1 << 16;
    for (int done = 0; done < frame_count; done += slice_frames) {
        const int count = frame_count - done < slice_frames ? frame_count - done : slice_frames;
        std::int16_t* slice = frames + static_cast<size_t>(done) * 2;
        const size_t bytes = static_cast<size_t>(count) * bytes_per_frame;
        if (offline_module == nullptr || !Player_Active()) {
            std::memset(slice, 0, bytes);
            continue;
        }
        target = slice;
        target_bytes = static_cast<int>(bytes);
        MikMod_Update();
        if (target_bytes > 0) std::memset(slice, 0, bytes);  // nothing was mixed
        target = nullptr;
        target_bytes = 0;
    }
}

void music_offline_close()
{
    if (offline_module == nullptr) return;
    Player_Stop();
    Player_Free(offline_module);
    offline_module = nullptr;
    MikMod_Exit();
    offline_driver_wanted = false;
}
