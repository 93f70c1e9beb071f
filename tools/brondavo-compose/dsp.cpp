/*
 * Supplies the arithmetic behind the synthesized samples: wave and decay functions summed from
 * series, noise whose state lives in the caller's Noise, and the steps that finish a sample. A
 * signal is built and faded in doubles, and quantise then scales and rounds it once. tuning_for
 * goes through log2_det to turn a tone's frequency into a note offset.
 */
#include "tools/brondavo-compose/dsp.h"

#include <cmath>

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double ln2 = 0.6931471805599453;

}  // namespace

double sin_turns(double turns)
{
    double x = turns - std::floor(turns);  // 0..1
    if (x > 0.5) x -= 1.0;                 // -0.5..0.5
    // sin(pi - a) equals sin(a), so 0.4 turns folds to 0.1 with the same sine.
    if (x > 0.25) x = 0.5 - x;             // fold into -0.25..0.25
    if (x < -0.25) x = -0.5 - x;
    const double t = x * two_pi;  // |t| <= pi/2
    const double t2 = t * t;
    // Taylor series to t^15: error below 1e-9 on the folded range.
    double term = t;
    double sum = t;
    for (int k = 1; k <= 7; ++k) {
        term *= -t2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

double exp_det(double x)
{
    if (x < -700.0) return 0.0;
    // Splits x so that e^x = 2^n * e^r, which keeps r small enough for a short series: x = 1 gives
    // n = 1, r = 0.307 and 2 * 1.359 = 2.718.
    const double n = std::floor(x / ln2 + 0.5);
    const double r = x - n * ln2;  // |r| <= ln2/2
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 18; ++k) {
        term *= r / static_cast<double>(k);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(n));
}

double log2_det(double x)
{
    int exponent = 0;
    const double m = std::frexp(x, &exponent);  // 0.5 <= m < 1
    // ln m = 2 atanh(z), z = (m - 1) / (m + 1), |z| <= 1/3.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double power = z;
    double sum = 0.0;
    for (int k = 0; k < 30; ++k) {
        sum += power / static_cast<double>(2 * k + 1);
        power *= z2;
    }
    return static_cast<double>(exponent) + 2.0 * sum / ln2;
}

double soft_clip(double x)
{
    // The curve below reaches exactly 1 at x = 3 (3 * 36 / 108), so the limit joins it without a
    // step.
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    const double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

double noise_next(Noise& noise)
{
    // xorshift32: fixed seed per instrument, same sequence everywhere.
    std::uint32_t s = noise.state;
    // A zero state would stay zero through all three shifts and give -1 forever, so a seed must be
    // non-zero.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    noise.state = s;
    return static_cast<double>(s) / 2147483648.0 - 1.0;
}

void fade_tail(std::vector<double>& signal, std::size_t n)
{
    const std::size_t size = signal.size();
    for (std::size_t i = 0; i < n && i < size; ++i)
        signal[size - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

std::vector<std::int16_t> quantise(const std::vector<double>& signal, double peak)
{
    double largest = 0.0;
    for (double v : signal) largest = std::fmax(largest, std::fabs(v));
    const double gain = largest > 0.0 ? peak * 32767.0 / largest : 0.0;
    std::vector<std::int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        double v = std::floor(signal[i] * gain + 0.5);
        if (v > 32767.0) v = 32767.0;
        if (v < -32768.0) v = -32768.0;
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

Tuning tuning_for(double tone_hz)
{
    // Linear XM pitch: C-4 plays the sample at 8363 * 2^(t/12) Hz, so the
    // heard pitch is tone_hz * that / sample_rate.
    const double t = 12.0 * log2_det(261.6255653005986 * sample_rate / (8363.0 * tone_hz));
    // Rounds to the nearest semitone and leaves the rest to fine: a 261.63 Hz tone gives t =
    // 28.78, so relative 29 and fine -28.
    int relative = static_cast<int>(std::floor(t + 0.5));
    int fine = static_cast<int>(std::floor((t - relative) * 128.0 + 0.5));
    if (fine > 127) {
        fine -= 128;
        relative += 1;
    }
    if (fine < -128) {
        fine += 128;
        relative -= 1;
    }
    return Tuning{relative, fine};
}
