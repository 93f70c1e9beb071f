// Deterministic signal building blocks for the composer's synthesis: our own
// sine, exponential and logarithm (so the samples do not depend on the C
// library's last-bit rounding), a seeded noise source and 16-bit quantising.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int sample_rate = 44100;

double sin_turns(double turns);  // sin(2 pi turns)
double exp_det(double x);
double log2_det(double x);
// Soft saturation, close to tanh for |x| < 3, limited to +-1.
double soft_clip(double x);

struct Noise {
    std::uint32_t state;
};
double noise_next(Noise& noise);  // uniform in [-1, 1)

// Fades the last n samples linearly to zero, so a sample never ends on a click.
void fade_tail(std::vector<double>& signal, std::size_t n);

// Scales the signal so that its peak is `peak` (0..1) and rounds to 16 bits.
std::vector<std::int16_t> quantise(const std::vector<double>& signal, double peak);

// Relative note and finetune (1/128 semitone) that make XM note C-4 sound at
// 261.63 Hz for a sample whose tone is tone_hz at sample_rate.
struct Tuning {
    int relative_note;
    int finetune;
};
Tuning tuning_for(double tone_hz);
