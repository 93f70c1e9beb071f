// Tonal instruments: bass, pad and lead loop; pluck and bell ring out.
#include <cstddef>
#include <initializer_list>

#include "tools/brondavo-compose/dsp.h"
#include "tools/brondavo-compose/instruments.h"

namespace {

constexpr int table_size = 8192;
constexpr int max_harmonics = 64;

// One cycle of a wave given by its harmonics' amplitudes (index 1..count).
struct WaveTable {
    double values[table_size + 1];
};

void build_table(WaveTable& table, const double* amplitudes, int count)
{
    for (int k = 0; k <= table_size; ++k) {
        double sum = 0.0;
        for (int h = 1; h <= count; ++h)
            if (amplitudes[h] != 0.0)
                sum += amplitudes[h] * sin_turns(static_cast<double>(h) * k / table_size);
        table.values[k] = sum;
    }
}

double read_table(const WaveTable& table, double phase)
{
    const double position = phase * table_size;
    const int index = static_cast<int>(position);
    const double frac = position - index;
    return table.values[index] + (table.values[index + 1] - table.values[index]) * frac;
}

// Phase of a partial with `cycles` whole cycles in a loop of `loop` samples,
// exact in integers so that sample i and sample i + loop are equal.
double loop_phase(std::int64_t i, std::int64_t cycles, std::int64_t loop, double offset)
{
    const std::int64_t turn = (i * cycles) % loop;
    double phase = static_cast<double>(turn) / static_cast<double>(loop) + offset;
    if (phase >= 1.0) phase -= 1.0;
    return phase;
}

// A low-pass roll-off over harmonic numbers: gentle, no ringing.
double roll_off(int harmonic, double corner)
{
    const double r = harmonic / corner;
    return 1.0 / (1.0 + r * r);
}

// Sawtooth harmonics, with `square_share` of the odd ones added for a
// hollower, more nasal colour.
void saw_square(double* amplitudes, int count, double corner, double square_share)
{
    for (int h = 0; h <= max_harmonics; ++h) amplitudes[h] = 0.0;
    for (int h = 1; h <= count; ++h) {
        double a = 1.0 / h;
        if (h % 2 == 1) a += square_share / h;
        amplitudes[h] = a * roll_off(h, corner);
    }
}

void set_envelope(XmInstrument& instrument, std::initializer_list<XmEnvelopePoint> points, int sustain,
                  std::uint16_t fadeout)
{
    int i = 0;
    for (XmEnvelopePoint p : points) instrument.volume_envelope.points[i++] = p;
    instrument.volume_envelope.point_count = i;
    instrument.volume_envelope.sustain_point = sustain;
    instrument.fadeout = fadeout;
}

WaveTable scratch_a;
WaveTable scratch_b;

}  // namespace

XmInstrument make_bass()
{
    // The table spans one cycle of a sub-octave sine; the saw sits on its
    // even harmonics. Two saw cycles in 802 samples: 109.98 Hz, near A-2.
    constexpr std::int64_t loop = 802;
    constexpr int attack = 5292;  // 0.12 s of brighter tone before the loop
    double steady[max_harmonics + 1];
    double bright[max_harmonics + 1];
    double saw_steady[max_harmonics + 1];
    double saw_bright[max_harmonics + 1];
    saw_square(saw_steady, 30, 6.0, 0.3);
    saw_square(saw_bright, 30, 22.0, 0.3);
    for (int j = 0; j <= max_harmonics; ++j) steady[j] = bright[j] = 0.0;
    steady[1] = bright[1] = 0.55;
    for (int h = 1; 2 * h <= max_harmonics && h <= 30; ++h) {
        steady[2 * h] = saw_steady[h];
        bright[2 * h] = saw_bright[h];
    }
    build_table(scratch_a, steady, max_harmonics);
    build_table(scratch_b, bright, max_harmonics);
    std::vector<double> out(static_cast<std::size_t>(attack + loop));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double phase = loop_phase(static_cast<std::int64_t>(i), 1, loop, 0.0);
        double w = 0.0;
        if (i < static_cast<std::size_t>(attack)) {
            const double left = 1.0 - static_cast<double>(i) / attack;
            w = left * left;
        }
        out[i] = (1.0 - w) * read_table(scratch_a, phase) + w * 0.8 * read_table(scratch_b, phase);
    }
    XmInstrument instrument = sampled_instrument(
        "bass", out, 0.95, 2.0 * sample_rate / static_cast<double>(loop), attack, loop, 128);
    set_envelope(instrument, {{0, 64}, {8, 52}, {30, 44}}, 2, 0x800);
    return instrument;
}

XmInstrument make_pad()
{
    // Three saws a half-hertz apart round 220 Hz and a quiet octave: 439,
    // 440, 441 and 880 cycles in two seconds, so the whole sample loops.
    constexpr std::int64_t loop = 2 * sample_rate;
    double amplitudes[max_harmonics + 1];
    saw_square(amplitudes, 30, 7.0, 0.15);
    build_table(scratch_a, amplitudes, 30);
    struct Voice {
        std::int64_t cycles;
        double level;
        double offset;
    };
    const Voice voices[4] = {{439, 0.8, 0.0}, {440, 1.0, 0.31}, {441, 0.8, 0.67}, {880, 0.3, 0.5}};
    std::vector<double> out(static_cast<std::size_t>(loop));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double sum = 0.0;
        for (const Voice& v : voices)
            sum += v.level *
                   read_table(scratch_a, loop_phase(static_cast<std::int64_t>(i), v.cycles, loop, v.offset));
        out[i] = sum;
    }
    XmInstrument instrument =
        sampled_instrument("pad", out, 0.95, 220.0, 0, static_cast<std::uint32_t>(loop), 128);
    set_envelope(instrument, {{0, 0}, {10, 30}, {24, 54}, {40, 64}}, 3, 0x1C0);
    return instrument;
}

XmInstrument make_lead()
{
    // Two voices, 440 and 442 Hz (220 and 221 cycles in half a second): a
    // slow chorus beat; the instrument's vibrato does the rest.
    constexpr std::int64_t loop = sample_rate / 2;
    double amplitudes[max_harmonics + 1];
    saw_square(amplitudes, 18, 9.0, 0.6);
    build_table(scratch_a, amplitudes, 18);
    std::vector<double> out(static_cast<std::size_t>(loop));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto n = static_cast<std::int64_t>(i);
        out[i] = 0.62 * read_table(scratch_a, loop_phase(n, 220, loop, 0.0)) +
                 0.38 * read_table(scratch_a, loop_phase(n, 221, loop, 0.5));
    }
    XmInstrument instrument =
        sampled_instrument("lead", out, 0.95, 440.0, 0, static_cast<std::uint32_t>(loop), 100);
    set_envelope(instrument, {{0, 0}, {2, 64}, {14, 46}, {40, 40}}, 3, 0x300);
    instrument.vibrato_type = 0;
    // A delayed vibrato of about 5.5 Hz (rate/256 of a cycle a tick at 50
    // ticks a second), reaching its depth a second into a held note.
    instrument.vibrato_sweep = 50;
    instrument.vibrato_depth = 8;
    instrument.vibrato_rate = 28;
    return instrument;
}

XmInstrument make_pluck()
{
    // Additive pluck: each harmonic dies away faster than the one below it.
    const std::size_t length = static_cast<std::size_t>(0.8 * sample_rate);
    std::vector<double> out(length);
    constexpr int harmonics = 14;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        double sum = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            const double level = (h % 2 == 1 ? 1.0 : 0.55) / h;
            sum += level * exp_det(-t * (5.0 + 2.6 * h)) * sin_turns(440.0 * h * t);
        }
        const double attack = t < 0.001 ? t / 0.001 : 1.0;
        out[i] = sum * attack;
    }
    fade_tail(out, 2000);
    return sampled_instrument("pluck", out, 0.95, 440.0, 0, 0, 72);
}

XmInstrument make_bell()
{
    // Inharmonic partials of a struck bar, the low ones ringing longest; the
    // fundamental is doubled 1.2 Hz apart for a slow shimmer.
    struct Partial {
        double ratio, level, decay;
    };
    const Partial partials[8] = {{1.0, 0.7, 1.6},  {1.00136, 0.4, 1.9}, {2.0, 0.35, 1.0},
                                 {2.76, 0.3, 0.7}, {4.07, 0.16, 0.45},  {5.4, 0.1, 0.3},
                                 {6.8, 0.06, 0.2}, {8.9, 0.08, 0.04}};
    const std::size_t length = static_cast<std::size_t>(2.6 * sample_rate);
    std::vector<double> out(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        double sum = 0.0;
        for (const Partial& p : partials)
            sum += p.level * exp_det(-t / p.decay) * sin_turns(880.0 * p.ratio * t);
        const double attack = t < 0.0015 ? t / 0.0015 : 1.0;
        out[i] = sum * attack;
    }
    fade_tail(out, 8000);
    return sampled_instrument("bell", out, 0.95, 880.0, 0, 0, 184);
}
