// The reference loop costs about a third of a whole-show render: its stride
// is a run-time value, so nothing is unrolled or combined. A constant stride
// lets the compiler do that; the shuffle moves four pixels per instruction.
#include "tools/common/screen_rgb.h"

#include <immintrin.h>

#include "fx/image.h"
#include "fx/instruction_sets.h"

namespace {

template <int step>
void convert_pixels(const std::uint8_t* screen, std::uint8_t* rgb, int first, int end)
{
    for (int i = first; i < end; ++i) {
        const std::uint8_t* p = screen + i * step;
        rgb[3 * i + 0] = p[2];
        rgb[3 * i + 1] = p[1];
        rgb[3 * i + 2] = p[0];
    }
}

// Four pixels a step: one 16-byte load, one shuffle into 12 bytes of red,
// green, blue, one 16-byte store whose last 4 bytes the next step
// overwrites. The last four pixels go one by one, so no load reads past the
// picture and no store past rgb's end. The shuffle is SSSE3's, compiled in
// its AVX encoding: AVX includes SSSE3, and so the path is one that the
// instruction-set limit chooses, and its tests reach.
template <int step>
__attribute__((target("avx"))) void convert_shuffled(const std::uint8_t* screen, std::uint8_t* rgb)
{
    const __m128i order = step == 4 ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                                    : _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1);
    constexpr int groups = picture_pixels / 4;
    for (int g = 0; g < groups - 1; ++g) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(screen + g * 4 * step));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + g * 12), _mm_shuffle_epi8(in, order));
    }
    convert_pixels<step>(screen, rgb, picture_pixels - 4, picture_pixels);
}

}  // namespace

void screen_to_rgb(const std::uint8_t* screen, int depth, std::uint8_t* rgb)
{
    if (may_use(InstructionSet::avx)) {
        if (depth == 32)
            convert_shuffled<4>(screen, rgb);
        else
            convert_shuffled<3>(screen, rgb);
    } else if (depth == 32) {
        convert_pixels<4>(screen, rgb, 0, picture_pixels);
    } else {
        convert_pixels<3>(screen, rgb, 0, picture_pixels);
    }
}
