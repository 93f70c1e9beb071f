// Drum and cymbal synthesis. Every drum is a one-shot: no loop, no envelope,
// the sample itself decays to silence.
#include <cstddef>

#include "tools/brondavo-compose/dsp.h"
#include "tools/brondavo-compose/instruments.h"

namespace {

constexpr double seconds_per_sample = 1.0 / sample_rate;

// Two-pole high-pass (RBJ cookbook), enough to turn noise into a hiss.
struct HighPass {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

HighPass high_pass(double cutoff_hz, double q)
{
    const double w = cutoff_hz / sample_rate;  // in turns
    const double cos_w = sin_turns(w + 0.25);
    const double alpha = sin_turns(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    HighPass f{};
    f.b0 = (1.0 + cos_w) / 2.0 / a0;
    f.b1 = -(1.0 + cos_w) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * cos_w / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

double run(HighPass& f, double x)
{
    const double y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

int samples_for(double seconds)
{
    return static_cast<int>(seconds * sample_rate);
}

// Drums are sampled at their own pitch: C-4 plays them as recorded.
XmInstrument one_shot(const char* name, const std::vector<double>& signal, double peak, std::uint8_t panning)
{
    return sampled_instrument(name, signal, peak, 261.6255653005986, 0, 0, panning);
}

// Six detuned square waves, as in the classic analogue cymbal circuits.
double metal(double t, double scale)
{
    static const double partials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double sum = 0.0;
    for (double f : partials) sum += sin_turns(f * scale * t) >= 0.0 ? 1.0 : -1.0;
    return sum / 6.0;
}

std::vector<double> cymbal(double length, double decay, double cutoff, std::uint32_t seed, double metal_share)
{
    std::vector<double> out(static_cast<std::size_t>(samples_for(length)));
    Noise noise{seed};
    HighPass hp1 = high_pass(cutoff, 0.8);
    HighPass hp2 = high_pass(cutoff, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) * seconds_per_sample;
        const double raw = metal_share * metal(t, 3.1) + (1.0 - metal_share) * noise_next(noise);
        const double attack = t < 0.002 ? t / 0.002 : 1.0;
        out[i] = run(hp2, run(hp1, raw)) * exp_det(-t / decay) * attack;
    }
    return out;
}

}  // namespace

XmInstrument make_kick()
{
    std::vector<double> out(static_cast<std::size_t>(samples_for(0.45)));
    Noise noise{0x1234567u};
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) * seconds_per_sample;
        // The pitch falls from a thump to a low boom.
        const double freq = 46.0 + 130.0 * exp_det(-t / 0.028) + 200.0 * exp_det(-t / 0.004);
        phase += freq * seconds_per_sample;
        const double body = sin_turns(phase) * exp_det(-t / 0.2);
        const double click = noise_next(noise) * exp_det(-t / 0.0015) * 0.35;
        out[i] = soft_clip(1.8 * body) + click;
    }
    fade_tail(out, samples_for(0.03));
    return one_shot("kick", out, 0.95, 128);
}

XmInstrument make_snare()
{
    std::vector<double> out(static_cast<std::size_t>(samples_for(0.32)));
    Noise noise{0x2468ACEu};
    HighPass hp = high_pass(1400.0, 0.7);
    double phase_a = 0.0, phase_b = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) * seconds_per_sample;
        const double bend = 1.0 + 0.5 * exp_det(-t / 0.01);
        phase_a += 180.0 * bend * seconds_per_sample;
        phase_b += 335.0 * bend * seconds_per_sample;
        const double body = (0.65 * sin_turns(phase_a) + 0.35 * sin_turns(phase_b)) * exp_det(-t / 0.045);
        const double hiss =
            run(hp, noise_next(noise)) * (0.8 * exp_det(-t / 0.075) + 0.2 * exp_det(-t / 0.02));
        out[i] = soft_clip(1.2 * (0.55 * body + 0.9 * hiss));
    }
    fade_tail(out, samples_for(0.03));
    return one_shot("snare", out, 0.95, 128);
}

XmInstrument make_closed_hat()
{
    std::vector<double> out = cymbal(0.12, 0.028, 7000.0, 0x13579BDu, 0.55);
    fade_tail(out, samples_for(0.02));
    return one_shot("closed hat", out, 0.9, 168);
}

XmInstrument make_open_hat()
{
    std::vector<double> out = cymbal(0.55, 0.17, 6500.0, 0x2B3C4D5u, 0.55);
    fade_tail(out, samples_for(0.1));
    return one_shot("open hat", out, 0.9, 176);
}

namespace {

// One bar long (16 rows at 125 BPM, speed 6), so its reverse peaks exactly
// on the downbeat a bar after it starts.
std::vector<double> crash_signal()
{
    std::vector<double> out = cymbal(1.92, 0.55, 3500.0, 0x3C4D5E6u, 0.35);
    fade_tail(out, samples_for(0.4));
    return out;
}

}  // namespace

XmInstrument make_crash()
{
    return one_shot("crash", crash_signal(), 0.9, 92);
}

XmInstrument make_swell()
{
    const std::vector<double> crash = crash_signal();
    std::vector<double> out(crash.rbegin(), crash.rend());
    // A swell is heard for its rise: soften its start so it comes in from nothing.
    const std::size_t ramp = static_cast<std::size_t>(samples_for(0.9));
    for (std::size_t i = 0; i < ramp; ++i) out[i] *= static_cast<double>(i) / static_cast<double>(ramp);
    // And cut the last few milliseconds so the peak is an edge, not a click.
    fade_tail(out, samples_for(0.004));
    return one_shot("swell", out, 0.9, 164);
}
