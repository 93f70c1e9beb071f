#include "tools/common/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace {

// libpng's own complaint, kept for the tool's one line instead of going to
// standard error before it; and the system's reason, when a write failed.
char failure_text[160];
int failure_errno = 0;

[[noreturn]] void keep_error(png_structp png, png_const_charp message)
{
    failure_errno = errno;
    std::snprintf(failure_text, sizeof failure_text, "%s", message);
    png_longjmp(png, 1);
}

void drop_warning(png_structp, png_const_charp) {}

}  // namespace

// Kept free of anything with a destructor: libpng reports errors by longjmp.
bool write_png_stream(std::FILE* file, const PngPicture& picture, int level, bool quick)
{
    failure_text[0] = 0;
    failure_errno = 0;
    errno = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, keep_error, drop_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        errno = failure_errno;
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
    if (std::ferror(file)) {
        failure_errno = errno;
        return false;
    }
    return true;
}

std::string png_failure()
{
    if (failure_errno != 0) return std::strerror(failure_errno);
    if (failure_text[0] != 0) return std::string("libpng: ") + failure_text;
    return "out of memory";
}

bool write_new_png(const std::string& path, const PngPicture& picture, int level, bool quick)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        failure_errno = errno;
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        failure_errno = errno;
        close(fd);
        unlink(path.c_str());
        errno = failure_errno;
        return false;
    }
    bool ok = write_png_stream(file, picture, level, quick);
    if (std::fclose(file) != 0 && ok) {
        failure_errno = errno;
        ok = false;
    }
    if (!ok) {
        unlink(path.c_str());
        errno = failure_errno;
    }
    return ok;
}
