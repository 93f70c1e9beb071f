/*
 * Builds a complete XM module in memory, byte by byte, and provides the file helpers that take it
 * to disk and back. The header, pattern, instrument and sample are appended in the order a loader
 * reads them, so a field added or dropped shifts everything behind it and makes the sizes written
 * earlier wrong. The shape given by the test sets length, tempo and channel count, and the playing
 * time is worked out from the same numbers. The directory has to be made before a file is written
 * into it, because writing creates no directories.
 */
#include "test_module.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Low byte first, as XM stores its numbers: 0x0104 becomes 04 01. Bits above the sixteenth are
// dropped.
void put16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// Writes exactly width bytes: short text is filled up with zeros, longer text is cut. Text that
// fills the width, like the 17 characters of the file's signature, gets no terminating zero.
void put_text(std::vector<std::uint8_t>& out, const char* text, size_t width)
{
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < width; ++i) out.push_back(i < length ? static_cast<std::uint8_t>(text[i]) : 0);
}

constexpr int sample_length = 64;
constexpr int sample_level = 48;

}  // namespace

std::vector<std::uint8_t> make_test_module(TestModuleShape shape)
{
    std::vector<std::uint8_t> out;
    put_text(out, "Extended Module: ", 17);
    put_text(out, "music test", 20);
    out.push_back(0x1A);
    put_text(out, "brondavo tests", 20);
    put16(out, 0x0104);
    // The header size counts from this field itself: 4 bytes here, eight 16-bit fields and the
    // 256-byte order table, 4 + 16 + 256 = 276.
    put32(out, 276);
    put16(out, shape.orders);
    put16(out, 0);  // restart position
    put16(out, shape.channels);
    put16(out, 1);  // patterns
    put16(out, 1);  // instruments
    put16(out, 1);  // linear frequencies
    put16(out, shape.speed);
    put16(out, shape.bpm);
    // The table keeps its full 256 entries however few orders are played.
    for (int i = 0; i < 256; ++i) out.push_back(0);  // every order plays pattern 0

    // The pattern: C-4 with instrument 1 on row 0 of channel 0, the rest empty.
    std::vector<std::uint8_t> cells;
    for (int row = 0; row < shape.rows; ++row)
        for (int channel = 0; channel < shape.channels; ++channel) {
            if (row == 0 && channel == 0) {
                // The top bit marks a packed cell; bits 0 and 1 say that a note and an instrument
                // follow. Notes count from 1 at C-0, so C-4 is 4 * 12 + 1 = 49.
                cells.push_back(0x80 | 0x03);
                cells.push_back(49);
                cells.push_back(1);
            } else {
                // An empty cell still needs its one byte, or the later cells would move to other
                // channels. The default shape gives 31 of these and one cell of 3 bytes, 34 in
                // all.
                cells.push_back(0x80);
            }
        }
    // Pattern header length, again with its own field: 4 + 1 + 2 + 2 = 9.
    put32(out, 9);
    out.push_back(0);
    put16(out, shape.rows);
    put16(out, static_cast<int>(cells.size()));
    out.insert(out.end(), cells.begin(), cells.end());

    // The instrument: one sample, no envelopes, so the note holds.
    put32(out, 263);
    put_text(out, "square", 22);
    out.push_back(0);
    put16(out, 1);
    // Size of the sample header below: three 32-bit fields, six single bytes and a 22-byte name,
    // 12 + 6 + 22 = 40.
    put32(out, 40);
    for (int i = 0; i < 96; ++i) out.push_back(0);  // every note plays sample 0
    for (int i = 0; i < 96; ++i) out.push_back(0);  // both envelopes, unused
    for (int i = 0; i < 14; ++i) out.push_back(0);  // point counts, sustain and loop points, types, vibrato
    put16(out, 0);                                  // fadeout
    // These bytes fill the instrument header up to the 263 announced at its start: 4 + 22 + 1 + 2
    // + 4 + 96 + 96 + 14 + 2 + 22.
    for (int i = 0; i < 22; ++i) out.push_back(0);

    put32(out, sample_length);
    put32(out, 0);
    put32(out, sample_length);
    out.push_back(64);    // volume
    out.push_back(0);     // finetune
    out.push_back(0x01);  // forward loop, 8-bit
    out.push_back(128);   // panning
    out.push_back(0);     // relative note
    out.push_back(0);
    put_text(out, "square", 22);
    // Sample data as deltas: half a period high, half low.
    int previous = 0;
    for (int i = 0; i < sample_length; ++i) {
        const int value = i < sample_length / 2 ? sample_level : -sample_level;
        // Each byte is the change from the one before: 48 first, then 31 zeros, then -96 stored as
        // 0xA0, then zeros again.
        out.push_back(static_cast<std::uint8_t>((value - previous) & 0xFF));
        previous = value;
    }
    return out;
}

double test_module_seconds(TestModuleShape shape)
{
    // A player tick lasts 2.5 / bpm seconds and a row takes speed ticks. The default shape gives 2
    // * 16 * 6 * 2.5 / 125 = 3.84 seconds.
    return shape.orders * shape.rows * shape.speed * 2.5 / shape.bpm;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // The stream-buffer iterators take every byte, where formatted reading would skip white space.
    // A file that cannot be opened gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string make_test_directory(const std::string& name)
{
    // The process id keeps test programs running at the same time out of each other's directories.
    const std::filesystem::path dir =
        std::filesystem::path(BRONDAVO_BINARY_DIR) / "music-tests" / (name + "-" + std::to_string(getpid()));
    // A second call with the same name in one process gets the same path, so whatever the first
    // call left there is cleared.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
