// The stand-in Sound Blaster driver: the library's software mixer writes
// straight into the stand-in card's buffer (platform/sound_card.h).
#include "music/sound_blaster.h"

#include <cstdlib>

#include "music/software_driver.h"
#include "platform/sound_card.h"

int sound_blaster_buffer_bytes = 16000;

namespace {

// The stand-in card sits at the usual base port 220h. As with a real card,
// BLASTER naming another port means the card is not found where promised.
constexpr long card_port = 0x220;

bool blaster_names_card()
{
    const char* settings = std::getenv("BLASTER");
    if (settings == nullptr) return true;
    for (const char* p = settings; *p != '\0'; ++p) {
        const bool starts_field = p == settings || *(p - 1) == ' ';
        if (starts_field && (*p == 'A' || *p == 'a')) return std::strtol(p + 1, nullptr, 16) == card_port;
    }
    return true;
}

BOOL sb_is_present()
{
    return sound_card_present() ? 1 : 0;
}

int sb_init()
{
    if (!blaster_names_card()) {
        MikMod_errno = MMERR_DETECTING_DEVICE;
        return 1;
    }
    md_mode |= DMODE_SOFT_MUSIC;  // the card mixes nothing itself
    if (VC_Init()) return 1;
    if (!sound_card_open(md_mixfreq, sound_blaster_buffer_bytes)) {
        VC_Exit();
        MikMod_errno = MMERR_OPENING_AUDIO;
        return 1;
    }
    return 0;
}

void sb_exit()
{
    sound_card_close();
    VC_Exit();
}

void sb_play_stop()
{
    sound_card_stop_stream();
    VC_PlayStop();
}

// Fill all the room the card has; the mixer calls the player on the way.
void sb_update()
{
    for (int run_count = 0; run_count < 2; ++run_count) {
        const SoundRun run = sound_card_next_run();
        if (run.count <= 0) return;
        const ULONG done = VC_WriteBytes(reinterpret_cast<SBYTE*>(run.bytes), static_cast<ULONG>(run.count));
        sound_card_commit(static_cast<int>(done));
    }
}

}  // namespace

constinit MDRIVER drv_standin_sb = software_mixed_driver({
    .name = "Soundblaster & compatibles",
    .version = "Stand-in Sound Blaster over SDL audio",
    .alias = "sb",
    .is_present = sb_is_present,
    .init = sb_init,
    .exit = sb_exit,
    .play_stop = sb_play_stop,
    .update = sb_update,
});
