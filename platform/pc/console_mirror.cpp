// The mirror replaces the C library's stdout stream by one whose writes go to
// the same descriptor and then to the text screen (glibc's stdout is a
// variable for exactly this). It buffers as stdout did: by line on a
// terminal, fully otherwise.
#include "platform/pc/console_mirror.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>

#include "platform/pc/lifecycle.h"
#include "platform/pc/text_screen.h"

namespace {

bool mirrored = false;

[[maybe_unused]] ssize_t write_through(void*, const char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(STDOUT_FILENO, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    console_mirror_write(bytes, static_cast<int>(done));
    return done == 0 && size > 0 ? -1 : static_cast<ssize_t>(done);
}

}  // namespace

void mirror_console_on_screen()
{
#if defined(__GLIBC__)
    if (mirrored) return;
    cookie_io_functions_t io{};
    io.write = write_through;
    FILE* stream = fopencookie(nullptr, "w", io);
    if (stream == nullptr) return;
    std::fflush(stdout);
    setvbuf(stream, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = stream;
    mirrored = true;
#endif  // elsewhere stdout cannot be replaced, and a host without the text screen needs no mirror
}

bool console_mirrored()
{
    return mirrored;
}

void console_mirror_write(const char* bytes, int count)
{
    if (!mirrored || count <= 0) return;
    text_screen_write(bytes, count);
    host().display->text_changed();
}
