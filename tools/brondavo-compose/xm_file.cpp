/*
 * Serialises a module by appending bytes to one growing vector, front to back, with nothing
 * patched afterwards. encode_xm writes the file header, then the patterns, then the instruments; a
 * reader finds each part through the sizes stored ahead of it, so the order is fixed. Multi-byte
 * values are split down to put_u8, low byte first, which makes the output little-endian on every
 * host. The header sizes are literal constants and must change together with the fields they
 * count.
 */
#include "tools/brondavo-compose/xm_file.h"

#include <cstddef>

namespace {

void put_u8(std::vector<std::uint8_t>& out, unsigned value)
{
    // The mask lets put_u16 pass its value unreduced, but it also cuts a count too large for its
    // field without any report.
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void put_u16(std::vector<std::uint8_t>& out, unsigned value)
{
    put_u8(out, value);
    put_u8(out, value >> 8);
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

// Names are zero-padded and need no terminator.
void put_name(std::vector<std::uint8_t>& out, const std::string& name, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        put_u8(out, i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
}

void put_instrument(std::vector<std::uint8_t>& out, const XmInstrument& instrument)
{
    // The instrument header size, counting these four bytes: 29 up to the sample count, 4 for the
    // sample header size, 96 for the note map, 96 for two envelopes, 14 for envelope and vibrato
    // settings, 2 for fadeout and 22 reserved make 263.
    put_u32(out, 263);
    put_name(out, instrument.name, 22);
    put_u8(out, 0);
    put_u16(out, 1);   // one sample
    put_u32(out, 40);  // sample header size
    // Maps each of the 96 notes to sample 0, the only one.
    for (int note = 0; note < 96; ++note) put_u8(out, 0);
    const XmEnvelope& env = instrument.volume_envelope;
    // All twelve slots are written whatever point_count is, because the fields after them sit at
    // fixed offsets.
    for (int i = 0; i < xm_max_envelope_points; ++i) {
        put_u16(out, env.points[i].tick);
        put_u16(out, env.points[i].value);
    }
    for (int i = 0; i < xm_max_envelope_points; ++i) put_u32(out, 0);  // panning envelope
    put_u8(out, static_cast<unsigned>(env.point_count));
    put_u8(out, 0);
    // A missing sustain goes out as point 0; flag 2 in the type byte below stays clear, so that 0
    // is not taken as a sustain point.
    put_u8(out, env.sustain_point < 0 ? 0u : static_cast<unsigned>(env.sustain_point));
    put_u8(out, 0);  // loop start, loop end: no envelope loops
    put_u8(out, 0);
    put_u8(out, 0);  // panning sustain, loop start, loop end
    put_u8(out, 0);
    put_u8(out, 0);
    unsigned type = 0;
    if (env.point_count > 0) type |= 1;
    if (env.point_count > 0 && env.sustain_point >= 0) type |= 2;
    put_u8(out, type);
    put_u8(out, 0);
    put_u8(out, instrument.vibrato_type);
    put_u8(out, instrument.vibrato_sweep);
    put_u8(out, instrument.vibrato_depth);
    put_u8(out, instrument.vibrato_rate);
    put_u16(out, instrument.fadeout);
    for (int i = 0; i < 22; ++i) put_u8(out, 0);

    // Lengths and loop points are in bytes, also for 16-bit data.
    const XmSample& sample = instrument.sample;
    put_u32(out, static_cast<std::uint32_t>(sample.data.size() * 2));
    put_u32(out, sample.loop_length > 0 ? sample.loop_start * 2 : 0);
    put_u32(out, sample.loop_length * 2);
    put_u8(out, sample.volume);
    put_u8(out, static_cast<std::uint8_t>(sample.finetune));
    // Bit 0 marks a forward loop, 0x10 marks 16-bit data.
    put_u8(out, (sample.loop_length > 0 ? 1u : 0u) | 0x10u);
    put_u8(out, sample.panning);
    put_u8(out, static_cast<std::uint8_t>(sample.relative_note));
    put_u8(out, 0);
    put_name(out, sample.name, 22);

    std::int16_t previous = 0;
    for (std::int16_t value : sample.data) {
        // The difference is taken modulo 65536 and the reader's running sum wraps the same way:
        // from 30000 to -30000 the delta is 5536, and 30000 + 5536 = 35536 reads back as -30000.
        const auto delta = static_cast<std::uint16_t>(static_cast<std::uint16_t>(value) -
                                                      static_cast<std::uint16_t>(previous));
        put_u16(out, delta);
        previous = value;
    }
}

}  // namespace

std::vector<std::uint8_t> pack_pattern(const XmPattern& pattern)
{
    std::vector<std::uint8_t> out;
    for (const XmCell& cell : pattern.cells) {
        const bool full = cell.note && cell.instrument && cell.volume && cell.effect && cell.param;
        // A full cell goes out as five bare bytes instead of six with a mask. Notes stop at 97,
        // below 0x80, so a reader can tell a leading note from a mask.
        if (full) {
            put_u8(out, cell.note);
            put_u8(out, cell.instrument);
            put_u8(out, cell.volume);
            put_u8(out, cell.effect);
            put_u8(out, cell.param);
            continue;
        }
        // Bit 7 says that this byte is a mask; the low five bits name the fields that follow. Note
        // 49 with instrument 1 alone becomes 0x83, 49, 1, and an empty cell is the single byte
        // 0x80.
        unsigned mask = 0x80;
        if (cell.note) mask |= 0x01;
        if (cell.instrument) mask |= 0x02;
        if (cell.volume) mask |= 0x04;
        if (cell.effect) mask |= 0x08;
        if (cell.param) mask |= 0x10;
        put_u8(out, mask);
        if (cell.note) put_u8(out, cell.note);
        if (cell.instrument) put_u8(out, cell.instrument);
        if (cell.volume) put_u8(out, cell.volume);
        if (cell.effect) put_u8(out, cell.effect);
        if (cell.param) put_u8(out, cell.param);
    }
    return out;
}

std::vector<std::uint8_t> encode_xm(const XmModule& module)
{
    std::vector<std::uint8_t> out;
    put_name(out, "Extended Module: ", 17);
    put_name(out, module.name, 20);
    put_u8(out, 0x1A);
    put_name(out, "brondavo-compose", 20);
    put_u16(out, 0x0104);
    // Header size counted from this field on: 4 bytes, eight 16-bit values and the 256-byte order
    // table.
    put_u32(out, 276);
    put_u16(out, static_cast<unsigned>(module.orders.size()));
    put_u16(out, 0);  // restart position
    put_u16(out, static_cast<unsigned>(module.channels));
    put_u16(out, static_cast<unsigned>(module.patterns.size()));
    put_u16(out, static_cast<unsigned>(module.instruments.size()));
    put_u16(out, 1);  // linear frequencies
    put_u16(out, static_cast<unsigned>(module.speed));
    put_u16(out, static_cast<unsigned>(module.bpm));
    for (int i = 0; i < 256; ++i)
        put_u8(out,
               i < static_cast<int>(module.orders.size()) ? module.orders[static_cast<std::size_t>(i)] : 0u);

    for (const XmPattern& pattern : module.patterns) {
        const std::vector<std::uint8_t> packed = pack_pattern(pattern);
        // Pattern header size: 4 + 1 + 2 + 2 bytes.
        put_u32(out, 9);
        put_u8(out, 0);
        put_u16(out, static_cast<unsigned>(pattern.rows));
        // Must fit 16 bits: 64 rows of 32 channels need at most 10240 bytes.
        put_u16(out, static_cast<unsigned>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    for (const XmInstrument& instrument : module.instruments) put_instrument(out, instrument);
    return out;
}
