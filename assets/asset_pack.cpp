// Reading and unpacking brondavo.dat. Every failure prints its one message on
// standard output and ends the process at once with a failing exit status.
#include "assets/asset_pack.h"

#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/data_path.h"

alignas(64) std::uint8_t pack_area[pack_unpacked_size];

namespace {

std::uint8_t read_buffer[pack_file_size];
std::uint8_t unpack_input[pack_file_size];
std::uint8_t unpack_output[pack_unpacked_size];

[[noreturn]] void fail(const char* message, int exit_code)
{
    std::fputs(message, stdout);
    std::exit(exit_code);
}

// One read call; a short read is accepted as it is. Only a regular file is
// read: opened without waiting, a FIFO or a device (which could keep the
// read waiting for ever) fails as a file that cannot be read does.
void read_pack_file()
{
    const int file = ::open(data_file_path("brondavo.dat"), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) fail("fileopenerror", 1);
    struct stat st;
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) fail("filereaderror", 1);
    const ssize_t got = ::read(file, read_buffer, sizeof read_buffer);
    if (got <= 0) fail("filereaderror", 1);
    ::close(file);
    // What the file did not fill stays zero, also when the pack is loaded again.
    std::memset(read_buffer + got, 0, sizeof read_buffer - static_cast<std::size_t>(got));
}

}  // namespace

void load_asset_pack()
{
    read_pack_file();
    if (lzo_init() != LZO_E_OK) fail("lzo_init() failed !!!\n", 3);
    std::memcpy(unpack_input, read_buffer, sizeof unpack_input);
    // Always the whole block: a missing tail is decompressed as zero bytes.
    lzo_uint unpacked = sizeof unpack_output;
    const int result =
        lzo1x_decompress_safe(unpack_input, sizeof unpack_input, unpack_output, &unpacked, nullptr);
    if (result != LZO_E_OK || unpacked != sizeof unpack_output) {
        std::printf("internal error - decompression failed: %d\n", result);
        std::exit(1);
    }
    std::memcpy(pack_area, unpack_output, sizeof pack_area);
}
