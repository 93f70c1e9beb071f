#include "tools/common/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>

namespace {

// libpng's own handlers print to standard error; the caller's one line,
// with errno's reason, says it all.
[[noreturn]] void jump_back(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void no_warning(png_structp, png_const_charp) {}

}  // namespace

// Kept free of anything with a destructor: libpng reports errors by longjmp.
bool write_png_stream(std::FILE* file, const PngPicture& picture, int level, bool quick)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, no_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, level);
    // Quick files skip the row filters: choosing them costs more than zlib.
    if (quick) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, picture.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * picture.channels;
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.pixels + static_cast<std::size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::ferror(file) == 0;
}

bool write_new_png(const std::string& path, const PngPicture& picture, int level, bool quick)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    bool ok = write_png_stream(file, picture, level, quick);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) unlink(path.c_str());
    return ok;
}
