// The closing smear in 64 lanes. As closing_smear.cpp explains, a run of
// the chain from a guessed start soon meets the true run and agrees with it
// from there on. The frame is cut into 64 segments of 1,000 pixels, run side
// by side in two registers from the guess 0. Then every segment but the
// first is run again, all at once, from the guessed end of the one before,
// each lane until it meets its first run: wherever the segment before met
// its own, that end was the true one. A last serial pass starts each
// segment from the true end before it and stops where the two agree, one
// step for a segment that is right already; it corrects the rare segment
// whose predecessor never met (as with a weight above 32), so every byte
// is the serial chain's.
#include "scenes/smear_lanes_avx512.h"

#include <immintrin.h>

#include "fx/pixel_simd512.h"

namespace {

constexpr int lanes = 64;
constexpr int lanes_per_register = 32;
constexpr int segment_length = picture_pixels / lanes;  // 1,000, a multiple of 8
constexpr unsigned smear_cap = 150;

// blue_inputs[k]: the blue byte of pixel k as the smear reads it, k up to
// 64,000 (the spare pixel behind the picture); pixel_inputs[k] its c + 3n.
alignas(64) std::uint16_t blue_inputs[picture_pixels + lanes_per_register];
alignas(64) std::uint16_t pixel_inputs[picture_pixels];
// [t][j]: pixel j * segment_length + t.
alignas(64) std::uint16_t lane_inputs[segment_length][lanes];
alignas(64) std::uint16_t lane_outputs[segment_length][lanes];

BRONDAVO_AVX512_QUIET_BEGIN

// The low 16 bits of 32 pixels, in order.
BRONDAVO_AVX512_INLINE __m512i low_words32(__m512i first, __m512i second)
{
    const __m512i even_words =
        _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32, 30, 28, 26, 24, 22,
                         20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    return _mm512_permutex2var_epi16(first, even_words, second);
}

BRONDAVO_AVX512_INLINE __m512i bytes_as_words32(const std::uint8_t* p)
{
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// Eight 16-bit values of each of four segments, one segment a 128-bit lane.
BRONDAVO_AVX512_INLINE __m512i four_segments(const std::uint16_t* first, int stride)
{
    const __m128i* p = reinterpret_cast<const __m128i*>(first);
    const int q = stride / 8;  // stride counts 16-bit values, a multiple of 8
    const __m512i low =
        _mm512_inserti32x4(_mm512_castsi128_si512(_mm_loadu_si128(p)), _mm_loadu_si128(p + q), 1);
    return _mm512_inserti32x4(_mm512_inserti32x4(low, _mm_loadu_si128(p + 2 * q), 2),
                              _mm_loadu_si128(p + 3 * q), 3);
}

// Eight 16-bit outputs in each 32-bit lane as grey pixels (4th byte 0).
BRONDAVO_AVX512_INLINE __m512i grey16(__m256i outputs)
{
    const __m512i spread =
        _mm512_set_epi8(-128, 12, 12, 12, -128, 8, 8, 8, -128, 4, 4, 4, -128, 0, 0, 0, -128, 12, 12, 12, -128,
                        8, 8, 8, -128, 4, 4, 4, -128, 0, 0, 0, -128, 12, 12, 12, -128, 8, 8, 8, -128, 4, 4, 4,
                        -128, 0, 0, 0, -128, 12, 12, 12, -128, 8, 8, 8, -128, 4, 4, 4, -128, 0, 0, 0);
    return _mm512_shuffle_epi8(_mm512_cvtepu16_epi32(outputs), spread);
}

// Rows of eight 16-bit values become columns, in place, in each 128-bit
// lane by itself. Written out in full so that the rows stay in registers.
struct Rows8 {
    __m512i r0, r1, r2, r3, r4, r5, r6, r7;
};

BRONDAVO_AVX512_INLINE Rows8 transpose8x4(Rows8 r)
{
    const __m512i t0 = _mm512_unpacklo_epi16(r.r0, r.r1), t1 = _mm512_unpackhi_epi16(r.r0, r.r1);
    const __m512i t2 = _mm512_unpacklo_epi16(r.r2, r.r3), t3 = _mm512_unpackhi_epi16(r.r2, r.r3);
    const __m512i t4 = _mm512_unpacklo_epi16(r.r4, r.r5), t5 = _mm512_unpackhi_epi16(r.r4, r.r5);
    const __m512i t6 = _mm512_unpacklo_epi16(r.r6, r.r7), t7 = _mm512_unpackhi_epi16(r.r6, r.r7);
    const __m512i u0 = _mm512_unpacklo_epi32(t0, t2), u1 = _mm512_unpackhi_epi32(t0, t2);
    const __m512i u2 = _mm512_unpacklo_epi32(t1, t3), u3 = _mm512_unpackhi_epi32(t1, t3);
    const __m512i u4 = _mm512_unpacklo_epi32(t4, t6), u5 = _mm512_unpackhi_epi32(t4, t6);
    const __m512i u6 = _mm512_unpacklo_epi32(t5, t7), u7 = _mm512_unpackhi_epi32(t5, t7);
    return {_mm512_unpacklo_epi64(u0, u4), _mm512_unpackhi_epi64(u0, u4), _mm512_unpacklo_epi64(u1, u5),
            _mm512_unpackhi_epi64(u1, u5), _mm512_unpacklo_epi64(u2, u6), _mm512_unpackhi_epi64(u2, u6),
            _mm512_unpacklo_epi64(u3, u7), _mm512_unpackhi_epi64(u3, u7)};
}

BRONDAVO_AVX512_QUIET_END

// The blue inputs, with plasma where mask's blue byte is 0 when mask is
// given; whether every 4th byte of the picture is 0.
BRONDAVO_AVX512 bool read_inputs(const Pixel* image, const Pixel* mask, const std::uint8_t* plasma)
{
    __m512i fourth = _mm512_setzero_si512();
    for (int k = 0; k < picture_pixels; k += 32) {
        const __m512i first = load64(image + k), second = load64(image + k + 16);
        fourth = _mm512_or_si512(fourth, _mm512_or_si512(first, second));
        __m512i blue = _mm512_and_si512(low_words32(first, second), _mm512_set1_epi16(0xFF));
        if (mask != nullptr) {
            const __mmask32 outside = static_cast<__mmask32>(blue_is16(load64(mask + k), 0)) |
                                      static_cast<__mmask32>(blue_is16(load64(mask + k + 16), 0)) << 16;
            blue = _mm512_mask_blend_epi16(outside, blue, bytes_as_words32(plasma + k));
        }
        store64(blue_inputs + k, blue);
    }
    blue_inputs[picture_pixels] = static_cast<std::uint16_t>(image[picture_pixels] & 0xFFu);
    for (int k = 0; k < picture_pixels; k += 32) {
        const __m512i n = load64(blue_inputs + k + 1);
        store64(pixel_inputs + k,
                _mm512_add_epi16(_mm512_add_epi16(load64(blue_inputs + k), n), _mm512_add_epi16(n, n)));
    }
    return _mm512_test_epi32_mask(fourth, _mm512_set1_epi32(static_cast<int>(0xFF000000u))) == 0;
}

BRONDAVO_AVX512 void gather_lane_inputs()
{
    for (int t = 0; t < segment_length; t += 8)
        for (int block = 0; block < lanes; block += lanes_per_register) {
            const std::uint16_t* in = pixel_inputs + block * segment_length + t;
            constexpr int stride = 8 * segment_length;
            const Rows8 r =
                transpose8x4({four_segments(in, stride), four_segments(in + segment_length, stride),
                              four_segments(in + 2 * segment_length, stride),
                              four_segments(in + 3 * segment_length, stride),
                              four_segments(in + 4 * segment_length, stride),
                              four_segments(in + 5 * segment_length, stride),
                              four_segments(in + 6 * segment_length, stride),
                              four_segments(in + 7 * segment_length, stride)});
            std::uint16_t* out = &lane_inputs[t][block];
            store64(out, r.r0);
            store64(out + lanes, r.r1);
            store64(out + 2 * lanes, r.r2);
            store64(out + 3 * lanes, r.r3);
            store64(out + 4 * lanes, r.r4);
            store64(out + 5 * lanes, r.r5);
            store64(out + 6 * lanes, r.r6);
            store64(out + 7 * lanes, r.r7);
        }
}

BRONDAVO_AVX512_INLINE __m512i smear_step64(__m512i previous, __m512i input, __m512i weight)
{
    return _mm512_min_epu16(
        _mm512_set1_epi16(smear_cap),
        _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(previous, weight), input), 5));
}

BRONDAVO_AVX512 void run_lanes_from_zero(__m512i weight)
{
    __m512i a = _mm512_setzero_si512(), b = _mm512_setzero_si512();
    for (int t = 0; t < segment_length; ++t) {
        a = smear_step64(a, load64(&lane_inputs[t][0]), weight);
        b = smear_step64(b, load64(&lane_inputs[t][lanes_per_register]), weight);
        store64(&lane_outputs[t][0], a);
        store64(&lane_outputs[t][lanes_per_register], b);
    }
}

// Every lane but the first again from the guessed end of the lane before,
// until each meets its run from zero.
BRONDAVO_AVX512 void rerun_lanes_from_guessed_ends(__m512i weight)
{
    alignas(64) std::uint16_t ends[lanes + 1] = {};
    for (int j = 0; j < lanes; ++j) ends[j + 1] = lane_outputs[segment_length - 1][j];
    __m512i a = load64(ends), b = load64(ends + lanes_per_register);
    __mmask32 met_a = 1, met_b = 0;  // lane 0 started from the true value
    for (int t = 0; t < segment_length && (met_a & met_b) != 0xFFFFFFFFu; ++t) {
        a = smear_step64(a, load64(&lane_inputs[t][0]), weight);
        b = smear_step64(b, load64(&lane_inputs[t][lanes_per_register]), weight);
        const __mmask32 same_a = _mm512_cmpeq_epi16_mask(a, load64(&lane_outputs[t][0]));
        const __mmask32 same_b = _mm512_cmpeq_epi16_mask(b, load64(&lane_outputs[t][lanes_per_register]));
        met_a |= same_a;
        met_b |= same_b;
        _mm512_mask_storeu_epi16(&lane_outputs[t][0], static_cast<__mmask32>(~met_a), a);
        _mm512_mask_storeu_epi16(&lane_outputs[t][lanes_per_register], static_cast<__mmask32>(~met_b), b);
    }
}

void check_lanes_from_true_ends(unsigned w)
{
    for (int j = 1; j < lanes; ++j) {
        unsigned previous = lane_outputs[segment_length - 1][j - 1];
        for (int t = 0; t < segment_length; ++t) {
            const unsigned s = (previous * w + lane_inputs[t][j]) & 0xFFFFu;
            const unsigned o = s >= smear_cap << 5 ? smear_cap : s >> 5;
            if (o == lane_outputs[t][j]) break;
            lane_outputs[t][j] = static_cast<std::uint16_t>(o);
            previous = o;
        }
    }
}

BRONDAVO_AVX512_INLINE void write8(Pixel* p, __m256i grey, bool keep_fourth_bytes)
{
    if (keep_fourth_bytes)
        _mm256_mask_storeu_epi8(p, 0x77777777u, grey);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), grey);
}

// Eight pixels of each of four segments from their outputs, one segment a
// 128-bit lane of outputs.
BRONDAVO_AVX512_INLINE void write_four_segments(Pixel* p, __m512i outputs, bool keep_fourth_bytes)
{
    const __m512i first = grey16(lower_half(outputs));
    const __m512i second = grey16(upper_half(outputs));
    write8(p, lower_half(first), keep_fourth_bytes);
    write8(p + 8 * segment_length, upper_half(first), keep_fourth_bytes);
    write8(p + 16 * segment_length, lower_half(second), keep_fourth_bytes);
    write8(p + 24 * segment_length, upper_half(second), keep_fourth_bytes);
}

// (o * fade) >> 8 of 32 outputs: they are at most 150, so times 256 still
// fits 16 bits.
BRONDAVO_AVX512_INLINE __m512i faded(const std::uint16_t* outputs, __m512i factor)
{
    return _mm512_srli_epi16(_mm512_mullo_epi16(load64(outputs), factor), 8);
}

// Grey pixels (o * fade) >> 8; with keep_fourth_bytes the 4th bytes stay
// as they are, otherwise they become 0.
BRONDAVO_AVX512 void write_lane_outputs(Pixel* image, bool keep_fourth_bytes, int fade)
{
    const __m512i factor = _mm512_set1_epi16(static_cast<short>(fade));
    for (int t = 0; t < segment_length; t += 8)
        for (int block = 0; block < lanes; block += lanes_per_register) {
            const std::uint16_t* in = &lane_outputs[t][block];
            const Rows8 r = transpose8x4({faded(in, factor), faded(in + lanes, factor),
                                          faded(in + 2 * lanes, factor), faded(in + 3 * lanes, factor),
                                          faded(in + 4 * lanes, factor), faded(in + 5 * lanes, factor),
                                          faded(in + 6 * lanes, factor), faded(in + 7 * lanes, factor)});
            Pixel* p = image + block * segment_length + t;
            write_four_segments(p, r.r0, keep_fourth_bytes);
            write_four_segments(p + segment_length, r.r1, keep_fourth_bytes);
            write_four_segments(p + 2 * segment_length, r.r2, keep_fourth_bytes);
            write_four_segments(p + 3 * segment_length, r.r3, keep_fourth_bytes);
            write_four_segments(p + 4 * segment_length, r.r4, keep_fourth_bytes);
            write_four_segments(p + 5 * segment_length, r.r5, keep_fourth_bytes);
            write_four_segments(p + 6 * segment_length, r.r6, keep_fourth_bytes);
            write_four_segments(p + 7 * segment_length, r.r7, keep_fourth_bytes);
        }
}

// The plasma pixels have 4th byte 0.
BRONDAVO_AVX512 void clear_fourth_bytes_outside(Pixel* image, const Pixel* mask)
{
    for (int k = 0; k < picture_pixels; k += 16)
        store64(image + k, _mm512_mask_and_epi32(load64(image + k), blue_is16(load64(mask + k), 0),
                                                 load64(image + k), _mm512_set1_epi32(0x00FFFFFF)));
}

}  // namespace

BRONDAVO_AVX512 void smear_lanes_avx512(Pixel* image, const Pixel* mask, const std::uint8_t* plasma, int w,
                                        int fade)
{
    const unsigned w8 = static_cast<unsigned>(w) & 0xFFu;
    const __m512i weight = _mm512_set1_epi16(static_cast<short>(w8));
    const bool fourth_bytes_zero = read_inputs(image, mask, plasma);
    gather_lane_inputs();
    run_lanes_from_zero(weight);
    rerun_lanes_from_guessed_ends(weight);
    check_lanes_from_true_ends(w8);
    write_lane_outputs(image, !fourth_bytes_zero, fade);
    if (!fourth_bytes_zero && mask != nullptr) clear_fourth_bytes_outside(image, mask);
}
