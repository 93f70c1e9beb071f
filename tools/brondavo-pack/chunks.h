// The unpacked pack being drawn: eighteen chunks at their fixed offsets.
#pragma once

#include <cstdint>

#include "assets/asset_pack.h"

extern std::uint8_t unpacked_pack[pack_unpacked_size];

inline std::uint8_t* chunk(int number)
{
    return unpacked_pack + chunk_places[number].offset;
}
