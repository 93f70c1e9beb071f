// Writing 8-bit pictures as PNG: red, green, blue (and alpha with 4
// channels) bytes, row by row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct PngPicture {
    const std::uint8_t* pixels;
    int width;
    int height;
    int channels = 3;  // 3: RGB; 4: RGBA
};

// level is zlib's 0..9; quick skips the row filters, trading size for speed
// (a capture's many frames). False when a write fails, with errno the
// system's reason; libpng itself prints nothing.
bool write_png_stream(std::FILE* file, const PngPicture& picture, int level = 6, bool quick = false);

// Why the last write_png_stream or write_new_png failed, for the tool's one
// line: the system's reason ("No space left on device"), or libpng's.
std::string png_failure();

// A new file at path, made exclusively (inside a directory of the tool's
// own); false, with nothing left, on any failure.
bool write_new_png(const std::string& path, const PngPicture& picture, int level = 6, bool quick = false);
