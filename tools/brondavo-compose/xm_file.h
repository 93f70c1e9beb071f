// The XM 0x0104 module as records, and its encoding into the file's bytes:
// linear frequencies, one 16-bit delta-encoded sample per instrument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int xm_max_envelope_points = 12;
constexpr std::uint8_t xm_key_off = 97;

struct XmCell {
    std::uint8_t note = 0;        // 0 none, 1..96 C-0..B-7, 97 key off
    std::uint8_t instrument = 0;  // 0 none, 1..128
    std::uint8_t volume = 0;      // volume column byte, 0 none
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows x channels, row by row
};

struct XmEnvelopePoint {
    std::uint16_t tick;
    std::uint16_t value;  // 0..64
};

struct XmEnvelope {
    XmEnvelopePoint points[xm_max_envelope_points] = {};
    int point_count = 0;
    int sustain_point = -1;  // -1: no sustain
};

struct XmSample {
    std::string name;
    std::vector<std::int16_t> data;
    std::uint32_t loop_start = 0;   // in sample frames
    std::uint32_t loop_length = 0;  // 0: no loop
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relative_note = 0;
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    XmEnvelope volume_envelope;  // off when it has no points
    std::uint16_t fadeout = 0;
    std::uint8_t vibrato_type = 0;
    std::uint8_t vibrato_sweep = 0;
    std::uint8_t vibrato_depth = 0;
    std::uint8_t vibrato_rate = 0;
};

struct XmModule {
    std::string name;
    int channels = 0;
    int speed = 6;
    int bpm = 125;
    std::vector<std::uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Packs one pattern's cells as the file stores them.
std::vector<std::uint8_t> pack_pattern(const XmPattern& pattern);
std::vector<std::uint8_t> encode_xm(const XmModule& module);
