// The asset pack brondavo.dat: one LZO1X block of 129,327 bytes that unpacks
// to eighteen fixed chunks, without headers, at fixed offsets.
#pragma once

#include <cstdint>

constexpr int pack_file_size = 129327;      // compressed block read from the file
constexpr int pack_unpacked_size = 291592;  // the eighteen chunks

// Offset and size of each chunk inside the unpacked block (chunk numbers 1..18).
struct ChunkPlace {
    int offset;
    int size;
};
constexpr ChunkPlace chunk_places[19] = {
    {0, 0},           // unused: chunks are numbered from 1
    {0, 8000},        // 1  mask_a bitmap
    {8000, 768},      // 2  palette of chunk 3
    {8768, 8000},     // 3  pic_wide wide indices
    {16768, 8000},    // 4  mask_b bitmap
    {24768, 1200},    // 5  sprite colour triples
    {25968, 8000},    // 6  mask_c bitmap
    {33968, 8192},    // 7  tex_bits bitmap
    {42160, 768},     // 8  palette of chunk 9
    {42928, 8192},    // 9  tex_wide wide indices
    {51120, 768},     // 10 palette of chunk 11
    {51888, 64000},   // 11 pic_a indices
    {115888, 768},    // 12 palette of chunk 13
    {116656, 64000},  // 13 pic_b indices
    {180656, 19800},  // 14 strip byte triples
    {200456, 25600},  // 15 band indices
    {226056, 768},    // 16 palette of chunk 15
    {226824, 768},    // 17 palette of chunk 18
    {227592, 64000},  // 18 pic_c indices
};

// Holds the unpacked chunks after load_asset_pack; from chunk 6 on it is
// later reused as saved_frame.
alignas(64) extern std::uint8_t pack_area[pack_unpacked_size];

// Reads and unpacks brondavo.dat (from the current directory, else the data
// search path: platform/data_path.h) into pack_area.
// On any failure it prints its message and ends the process itself.
void load_asset_pack();
