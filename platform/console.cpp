#include "platform/console.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>

#include "platform/pc/console_mirror.h"

void console_put_char(int character)
{
    // Straight to the screen, as the BIOS writes at the cursor; formatted
    // output already waiting goes first so the line reads in order.
    std::fflush(stdout);
    const unsigned char byte = static_cast<unsigned char>(character);
    while (write(STDOUT_FILENO, &byte, 1) < 0 && errno == EINTR) {}
    console_mirror_write(reinterpret_cast<const char*>(&byte), 1);
}
