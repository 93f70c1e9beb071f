// A 16-bit stereo WAV file written as the audio is mixed; its header's sizes
// are filled in when it is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct WavFile {
    std::FILE* file = nullptr;
    std::int64_t frames = 0;
    int rate = 0;
};

bool wav_open(WavFile* wav, const std::string& path, int rate);
bool wav_write(WavFile* wav, const std::int16_t* frames, int frame_count);
bool wav_close(WavFile* wav);  // fills in the sizes and closes
