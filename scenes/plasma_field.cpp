// The plasma's lookups. With AVX-512 VBMI a row's 320 lookups take five
// steps of 64: the 256 levels fill four registers, two byte permutes look
// every angle byte up in the lower and in the upper 128 levels by its low
// seven bits, and its top bit picks one of the two, giving the same level
// as the byte-by-byte lookup.
#include "scenes/plasma_field.h"

#include <immintrin.h>

#include "assets/lookup_tables.h"
#include "fx/instruction_sets.h"
#include "fx/pixel_simd512.h"

namespace {

BRONDAVO_AVX512VBMI void plasma_row_vbmi(std::uint8_t* values, const std::uint8_t* angles,
                                         const PlasmaLevels& levels)
{
    const __m512i levels0 = load64(levels), levels1 = load64(levels + 64);
    const __m512i levels2 = load64(levels + 128), levels3 = load64(levels + 192);
    for (int x = 0; x < 320; x += 64) {
        const __m512i v = load64(angles + x);
        const __m512i lower = _mm512_permutex2var_epi8(levels0, v, levels1);
        const __m512i upper = _mm512_permutex2var_epi8(levels2, v, levels3);
        store64(values + x, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), lower, upper));
    }
}

}  // namespace

void plasma_levels(PlasmaLevels& levels, int phase1, int phase2, int phase3)
{
    for (int v = 0; v < 256; ++v)
        levels[v] = static_cast<std::uint8_t>(wave1[(v + phase1) & 0xFF] + wave2[(v + phase2) & 0xFF] +
                                              wave3[(v + phase3) & 0xFF]);
}

const std::uint8_t* plasma_window_origin(int wy, int wx)
{
    return angle_table + (200 + wy) * angle_table_width + 320 + wx;
}

void plasma_row(std::uint8_t* values, const std::uint8_t* angles, const PlasmaLevels& levels)
{
    if (may_use(InstructionSet::avx512vbmi)) {
        plasma_row_vbmi(values, angles, levels);
        return;
    }
    for (int x = 0; x < 320; x += 4) {
        values[x] = levels[angles[x]];
        values[x + 1] = levels[angles[x + 1]];
        values[x + 2] = levels[angles[x + 2]];
        values[x + 3] = levels[angles[x + 3]];
    }
}
