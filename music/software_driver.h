// The driver table of an output the library's software mixer (its VC_
// routines) does all the mixing for: a driver of ours says only how its
// device is found, opened, closed, stopped and fed.
#pragma once

#include <mikmod.h>

struct SoftwareDriver {
    const char* name;
    const char* version;
    const char* alias;
    BOOL (*is_present)();
    int (*init)();
    void (*exit)();
    void (*play_stop)();
    void (*update)();
};

// constexpr, so the tables are filled before any code runs.
constexpr MDRIVER software_mixed_driver(const SoftwareDriver& d)
{
    return MDRIVER{
        nullptr,
        d.name,
        d.version,
        255,
        255,
        d.alias,
        "",
        nullptr,
        d.is_present,
        VC_SampleLoad,
        VC_SampleUnload,
        VC_SampleSpace,
        VC_SampleLength,
        d.init,
        d.exit,
        nullptr,
        VC_SetNumVoices,
        VC_PlayStart,
        d.play_stop,
        d.update,
        nullptr,
        VC_VoiceSetVolume,
        VC_VoiceGetVolume,
        VC_VoiceSetFrequency,
        VC_VoiceGetFrequency,
        VC_VoiceSetPanning,
        VC_VoiceGetPanning,
        VC_VoicePlay,
        VC_VoiceStop,
        VC_VoiceStopped,
        VC_VoiceGetPosition,
        VC_VoiceRealVolume,
    };
}
