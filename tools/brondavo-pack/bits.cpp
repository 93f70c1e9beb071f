/*
 * Folds each group of eight cells into one byte, any nonzero cell counting as 1; a trailing
 * partial group is not written.
 */
#include "bits.h"

void pack_bits(std::uint8_t* dst, const std::uint8_t* cells, int pixel_count)
{
    for (int i = 0; i < pixel_count / 8; ++i) {
        int byte = 0;
        for (int j = 0; j < 8; ++j)
            if (cells[8 * i + j] != 0) byte |= 1 << j;
        dst[i] = static_cast<std::uint8_t>(byte);
    }
}
