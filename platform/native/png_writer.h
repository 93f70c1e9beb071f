// A PNG file of 8-bit RGB pixels, each pixel of the picture an exact block
// of block_width x block_height pixels, compressed with zlib (the deflate
// of zlib's default level) as it is written: no picture at full size is
// ever held. A row equal to the one above is the Up filter's zeros, which
// deflate reduces to next to nothing; each block's first row is filtered
// the way that compresses the whole picture better (none, or Paeth).
#pragma once

#include <cstdint>

constexpr int png_max_width = 4096;

// Writes the PNG to the open file `fd`. False when a write fails (errno
// says why) or the picture is wider than png_max_width once scaled.
bool write_png_blocks(int fd, const std::uint8_t* rgb, int width, int height, int block_width,
                      int block_height);
