/*
 * Finds each result pixel's source by dividing its coordinates by the block size: with block_x 5,
 * result columns 10 to 14 read source column 2.
 */
#include "platform/native/prescale_reference.h"

namespace {

std::uint32_t* row(Pixels32 p, int y)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(p.pixels) +
                                            static_cast<long>(y) * p.pitch_bytes);
}

}  // namespace

void prescale_reference(Pixels32 from, Pixels32 to, int block_x, int block_y)
{
    for (int y = 0; y < from.height * block_y; ++y)
        for (int x = 0; x < from.width * block_x; ++x) row(to, y)[x] = row(from, y / block_y)[x / block_x];
}
