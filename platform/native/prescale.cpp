// prescale_reference.cpp gives each result pixel the source pixel of its
// block. Here a row of blocks is written pixel by pixel of the source, in
// ascending order: the source pixel, in all four lanes of a vector, is
// stored over its block, whole vectors from the block's start (SSE2, part
// of every x86-64). The last vector may run past the block into the next
// one, whose own stores come later and cover that block from its start, so
// every pixel ends up holding its own block's value; only the row's last
// block is written pixel by pixel, so that nothing is stored past the row.
// The row's other block_y - 1 copies are the same bytes, copied.
#include "platform/native/prescale.h"

#include <emmintrin.h>

#include <cstring>

namespace {

constexpr int lanes = 4;

std::uint32_t* row(Pixels32 p, int y)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(p.pixels) +
                                            static_cast<long>(y) * p.pitch_bytes);
}

void widen_row(const std::uint32_t* in, int width, std::uint32_t* out, int block_x)
{
    if (block_x == 1) {
        std::memcpy(out, in, static_cast<std::size_t>(width) * 4);
        return;
    }
    for (int x = 0; x + 1 < width; ++x, out += block_x) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(in[x]));
        for (int k = 0; k < block_x; k += lanes) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), v);
    }
    for (int k = 0; k < block_x; ++k) out[k] = in[width - 1];
}

}  // namespace

void prescale(Pixels32 from, Pixels32 to, int block_x, int block_y)
{
    if (from.width <= 0) return;
    const std::size_t row_bytes = static_cast<std::size_t>(from.width) * block_x * 4;
    for (int y = 0; y < from.height; ++y) {
        std::uint32_t* first = row(to, y * block_y);
        widen_row(row(from, y), from.width, first, block_x);
        for (int r = 1; r < block_y; ++r) std::memcpy(row(to, y * block_y + r), first, row_bytes);
    }
}
