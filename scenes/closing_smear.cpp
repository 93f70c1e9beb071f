// The closing scenes' smear, run in parallel lanes: 16 in SSE2, or 64 with
// AVX-512 (smear_lanes_avx512.cpp).
#include "scenes/closing_smear.h"

#include <emmintrin.h>

#include "fx/instruction_sets.h"
#include "fx/pixel_simd.h"
#include "scenes/smear_lanes_avx512.h"

namespace {

// Each output is min(150, (w * previous output + c + 3n) >> 5): one chain
// through all 64,000 pixels. The step is monotone in the previous output and
// shrinks differences by w/32, so two runs of the chain from different
// starting values soon meet and then agree for good. The frame is cut into
// 16 segments, all run side by side in SSE2 lanes from the guess 0; then each
// segment is run again alone from the true end of the one before, only until
// it meets the guessed run, and the guessed run is exact from there on.
// (A weight above 32 need not shrink anything; the second run then goes on
// to the segment's end: slower, still exact.)

constexpr int smear_lanes = 16;
constexpr int segment_length = picture_pixels / smear_lanes;  // 4,000

// inputs[t][j]: c + 3n of pixel j * segment_length + t; outputs likewise.
alignas(16) std::uint16_t smear_inputs[segment_length][smear_lanes];
alignas(16) std::uint16_t smear_outputs[segment_length][smear_lanes];

// Rows of eight 16-bit values become columns, in place. Written out in full
// so that the eight rows stay in registers.
inline __attribute__((always_inline)) void transpose8(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3,
                                                      __m128i& r4, __m128i& r5, __m128i& r6, __m128i& r7)
{
    const __m128i t0 = _mm_unpacklo_epi16(r0, r1), t1 = _mm_unpackhi_epi16(r0, r1);
    const __m128i t2 = _mm_unpacklo_epi16(r2, r3), t3 = _mm_unpackhi_epi16(r2, r3);
    const __m128i t4 = _mm_unpacklo_epi16(r4, r5), t5 = _mm_unpackhi_epi16(r4, r5);
    const __m128i t6 = _mm_unpacklo_epi16(r6, r7), t7 = _mm_unpackhi_epi16(r6, r7);
    const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
    const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
    const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
    const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
    r0 = _mm_unpacklo_epi64(u0, u4);
    r1 = _mm_unpackhi_epi64(u0, u4);
    r2 = _mm_unpacklo_epi64(u1, u5);
    r3 = _mm_unpackhi_epi64(u1, u5);
    r4 = _mm_unpacklo_epi64(u2, u6);
    r5 = _mm_unpackhi_epi64(u2, u6);
    r6 = _mm_unpacklo_epi64(u3, u7);
    r7 = _mm_unpackhi_epi64(u3, u7);
}

// blue_inputs[k]: the blue byte of pixel k as the smear reads it, for
// k = 0..64000 (the last is the spare pixel behind the picture).
alignas(16) std::uint16_t blue_inputs[picture_pixels + 8];

// c + 3n for the eight pixels of lane row k..k+7.
inline __attribute__((always_inline)) __m128i smear_input_row(int k)
{
    const __m128i n = load16(blue_inputs + k + 1);
    return _mm_add_epi16(_mm_add_epi16(load16(blue_inputs + k), n), _mm_add_epi16(n, n));
}

void gather_smear_inputs()
{
    for (int t = 0; t < segment_length; t += 8)
        for (int group = 0; group < smear_lanes; group += 8) {
            const int k = group * segment_length + t;
            __m128i r0 = smear_input_row(k), r1 = smear_input_row(k + segment_length),
                    r2 = smear_input_row(k + 2 * segment_length),
                    r3 = smear_input_row(k + 3 * segment_length),
                    r4 = smear_input_row(k + 4 * segment_length),
                    r5 = smear_input_row(k + 5 * segment_length),
                    r6 = smear_input_row(k + 6 * segment_length),
                    r7 = smear_input_row(k + 7 * segment_length);
            transpose8(r0, r1, r2, r3, r4, r5, r6, r7);
            store16(&smear_inputs[t][group], r0);
            store16(&smear_inputs[t + 1][group], r1);
            store16(&smear_inputs[t + 2][group], r2);
            store16(&smear_inputs[t + 3][group], r3);
            store16(&smear_inputs[t + 4][group], r4);
            store16(&smear_inputs[t + 5][group], r5);
            store16(&smear_inputs[t + 6][group], r6);
            store16(&smear_inputs[t + 7][group], r7);
        }
}

__m128i blue_bytes8(const Pixel* image)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_packs_epi32(_mm_and_si128(load16(image), low), _mm_and_si128(load16(image + 4), low));
}

unsigned smear_step(unsigned previous, unsigned input, unsigned w)
{
    const unsigned s = (previous * w + input) & 0xFFFFu;
    return s >= 4800u ? 150u : s >> 5;
}

void run_segments_from_zero(unsigned w)
{
    const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
    const __m128i cap = _mm_set1_epi16(150);
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    for (int t = 0; t < segment_length; ++t) {
        a = _mm_min_epi16(
            cap, _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, weight), load16(&smear_inputs[t][0])), 5));
        b = _mm_min_epi16(
            cap, _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, weight), load16(&smear_inputs[t][8])), 5));
        store16(&smear_outputs[t][0], a);
        store16(&smear_outputs[t][8], b);
    }
}

// Segment 0 started from the true value (the pixel before pixel 0 counts 0).
void correct_segment_starts(unsigned w)
{
    unsigned previous = smear_outputs[segment_length - 1][0];
    for (int j = 1; j < smear_lanes; ++j) {
        for (int t = 0; t < segment_length; ++t) {
            const unsigned o = smear_step(previous, smear_inputs[t][j], w);
            if (o == smear_outputs[t][j]) break;
            smear_outputs[t][j] = static_cast<std::uint16_t>(o);
            previous = o;
        }
        previous = smear_outputs[segment_length - 1][j];
    }
}

// Four of eight output bytes, each given twice in bytes_twice (o0 o0 o1 o1
// ...), as grey pixels with 4th byte 0: the first four, or the last four.
__m128i grey_quad(__m128i bytes_twice, bool high)
{
    const __m128i quads =
        high ? _mm_unpackhi_epi16(bytes_twice, bytes_twice) : _mm_unpacklo_epi16(bytes_twice, bytes_twice);
    return colour_part(quads);
}

// Colour bytes from the outputs, each (o * fade) >> 8; the 4th byte kept,
// except where a mask is given and its blue byte is 0 (there the plasma
// wrote the pixel whole).
// When no kept 4th byte can be other than 0, as in the whole show, the
// pixels are written without reading them again.
void write_smear_outputs(Pixel* image, const Pixel* mask, bool fourth_bytes_zero, int fade)
{
    const __m128i factor = _mm_set1_epi16(static_cast<short>(fade));
    const __m128i zero = _mm_setzero_si128();
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i low = _mm_set1_epi32(0xFF);
    const auto kept = [&](const Pixel* p, int i) {
        const __m128i old = _mm_and_si128(load16(p), fourth);
        if (mask == nullptr) return old;
        return _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(load16(mask + i), low), zero), old);
    };
    const auto write_row = [&](__m128i outputs, int k) {
        Pixel* p = image + k;
        // Outputs are at most 150: times 256 still fits 16 bits.
        const __m128i faded = _mm_srli_epi16(_mm_mullo_epi16(outputs, factor), 8);
        const __m128i bytes = _mm_packus_epi16(faded, faded);
        const __m128i twice = _mm_unpacklo_epi8(bytes, bytes);
        __m128i lo = grey_quad(twice, false), hi = grey_quad(twice, true);
        if (!fourth_bytes_zero) {
            lo = _mm_or_si128(lo, kept(p, k));
            hi = _mm_or_si128(hi, kept(p + 4, k + 4));
        }
        store16(p, lo);
        store16(p + 4, hi);
    };
    for (int t = 0; t < segment_length; t += 8)
        for (int group = 0; group < smear_lanes; group += 8) {
            __m128i r0 = load16(&smear_outputs[t][group]), r1 = load16(&smear_outputs[t + 1][group]),
                    r2 = load16(&smear_outputs[t + 2][group]), r3 = load16(&smear_outputs[t + 3][group]),
                    r4 = load16(&smear_outputs[t + 4][group]), r5 = load16(&smear_outputs[t + 5][group]),
                    r6 = load16(&smear_outputs[t + 6][group]), r7 = load16(&smear_outputs[t + 7][group]);
            transpose8(r0, r1, r2, r3, r4, r5, r6, r7);
            const int k = group * segment_length + t;
            write_row(r0, k);
            write_row(r1, k + segment_length);
            write_row(r2, k + 2 * segment_length);
            write_row(r3, k + 3 * segment_length);
            write_row(r4, k + 4 * segment_length);
            write_row(r5, k + 5 * segment_length);
            write_row(r6, k + 6 * segment_length);
            write_row(r7, k + 7 * segment_length);
        }
}

bool no_fourth_bytes(__m128i v)
{
    const __m128i fourth = _mm_and_si128(v, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(fourth, _mm_setzero_si128())) == 0xFFFF;
}

void smear_blue_inputs(Pixel* image, const Pixel* mask, bool fourth_bytes_zero, int w, int fade)
{
    const unsigned w8 = static_cast<unsigned>(w) & 0xFFu;
    gather_smear_inputs();
    run_segments_from_zero(w8);
    correct_segment_starts(w8);
    write_smear_outputs(image, mask, fourth_bytes_zero, fade);
}

}  // namespace

void smear_frame(Pixel* image, int w)
{
    if (may_use(InstructionSet::avx512)) {
        smear_lanes_avx512(image, nullptr, nullptr, w, 256);
        return;
    }
    __m128i fourth = _mm_setzero_si128();
    for (int k = 0; k < picture_pixels; k += 8) {
        fourth = _mm_or_si128(fourth, _mm_or_si128(load16(image + k), load16(image + k + 4)));
        store16(blue_inputs + k, blue_bytes8(image + k));
    }
    blue_inputs[picture_pixels] = static_cast<std::uint16_t>(image[picture_pixels] & 0xFFu);
    smear_blue_inputs(image, nullptr, no_fourth_bytes(fourth), w, 256);
}

void smear_plasma_frame(Pixel* image, const Pixel* mask, const std::uint8_t* plasma, int w, int fade)
{
    if (may_use(InstructionSet::avx512)) {
        smear_lanes_avx512(image, mask, plasma, w, fade);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi32(0xFF);
    __m128i fourth = _mm_setzero_si128();
    for (int k = 0; k < picture_pixels; k += 8) {
        const __m128i outside =
            _mm_packs_epi32(_mm_cmpeq_epi32(_mm_and_si128(load16(mask + k), low), zero),
                            _mm_cmpeq_epi32(_mm_and_si128(load16(mask + k + 4), low), zero));
        const __m128i values =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(plasma + k)), zero);
        fourth = _mm_or_si128(fourth, _mm_or_si128(load16(image + k), load16(image + k + 4)));
        const __m128i blue = blue_bytes8(image + k);
        store16(blue_inputs + k,
                _mm_or_si128(_mm_and_si128(outside, values), _mm_andnot_si128(outside, blue)));
    }
    blue_inputs[picture_pixels] = static_cast<std::uint16_t>(image[picture_pixels] & 0xFFu);
    smear_blue_inputs(image, mask, no_fourth_bytes(fourth), w, fade);
}
