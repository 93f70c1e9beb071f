/*
 * Writes 16-bit stereo PCM behind a 44-byte header that is written twice. wav_open puts down a
 * header for zero frames, which leaves the file position where the samples start; wav_write
 * appends and counts; wav_close rewrites the header from the count. Until that close the header's
 * sizes describe an empty file.
 */
#include "tools/brondavo-capture/wav_file.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "WAV samples are written as the host stores them");

namespace {

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

bool write_header(WavFile* wav)
{
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(wav->frames * 4);
    std::uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                          ' ', 0,   0,   0,   0, 0, 0,   0,   0,   0,   0,   0,   0,   0,   0,
                          0,   0,   0,   0,   0, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    // The RIFF size leaves out the header's first 8 bytes: 1764 frames give 7056 data bytes and
    // 7092 here.
    put32(h + 4, 36 + data_bytes);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);  // stereo
    put32(h + 24, static_cast<std::uint32_t>(wav->rate));
    put32(h + 28, static_cast<std::uint32_t>(wav->rate) * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    put32(h + 40, data_bytes);
    return std::fseek(wav->file, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, wav->file) == sizeof h;
}

}  // namespace

bool wav_open(WavFile* wav, const std::string& path, int rate)
{
    wav->file = std::fopen(path.c_str(), "wb");
    wav->frames = 0;
    wav->rate = rate;
    return wav->file && write_header(wav);
}

bool wav_write(WavFile* wav, const std::int16_t* frames, int frame_count)
{
    wav->frames += frame_count;
    // A frame is a left and right pair, so two samples.
    const std::size_t n = static_cast<std::size_t>(frame_count) * 2;
    return std::fwrite(frames, sizeof *frames, n, wav->file) == n;
}

bool wav_close(WavFile* wav)
{
    if (!wav->file) return false;
    bool ok = write_header(wav);
    // Closes even when the header failed; fclose flushes, so a late write error shows up here.
    ok = std::fclose(wav->file) == 0 && ok;
    wav->file = nullptr;
    return ok;
}
