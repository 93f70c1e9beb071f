/*
 * Defines the one buffer that chunk() hands out pieces of.
 */
#include "chunks.h"

std::uint8_t unpacked_pack[pack_unpacked_size];
