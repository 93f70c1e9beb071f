/*
 * Turns RGB rows into a PNG by sending the same picture through deflate_picture up to three times.
 * The first two passes use sinks that only count compressed bytes, one for each first-row filter;
 * write_png_blocks compares the counts, and the third pass writes with the winner. The signature
 * and IHDR go out just before that last pass, IEND just after it. Bytes reach the descriptor
 * through write_all, and a failed IDAT write is kept in the sink, which stops the pass.
 */
#include "platform/native/png_writer.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int compression_level = 6;  // zlib's default: level 9 takes five times as long for 2 % less
constexpr std::size_t chunk_bytes = 1 << 16;

enum class FirstRowFilter { none, paeth };

// Where the compressed bytes go: counted (to choose the filter), or out as
// IDAT chunks.
struct Sink {
    int fd;  // -1: only count
    std::size_t counted;
    bool failed;
};

// write may accept only part of the bytes, so the rest is offered again; a signal arriving before
// anything was written just repeats the call.
bool write_all(int fd, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Most significant byte first, as PNG stores its numbers: 1600 becomes 00 00 06 40.
void put_u32(std::uint8_t* at, std::uint32_t v)
{
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
}

// The CRC covers the type and the data but not the length. With length 0, as for IEND, `data` is
// not touched and may be null.
bool write_chunk(int fd, const char* type, const std::uint8_t* data, std::size_t length)
{
    std::uint8_t head[8];
    put_u32(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
    std::uint8_t tail[4];
    put_u32(tail, static_cast<std::uint32_t>(crc));
    return write_all(fd, head, 8) && (length == 0 || write_all(fd, data, length)) && write_all(fd, tail, 4);
}

void emit(Sink* sink, const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0 || sink->failed) return;
    sink->counted += count;
    if (sink->fd >= 0 && !write_chunk(sink->fd, "IDAT", bytes, count)) sink->failed = true;
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours, taking the one
// nearest to a + b - c. With 10, 20 and 10, p is 20, the distances are 10, 0 and 10, and b is
// chosen. Ties go to a, then b; a PNG reader breaks them the same way, so the order must stay.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows, filtered, through deflate into `sink`. Its buffers are static:
// one thread (the screenshots') writes PNGs.
bool deflate_picture(const std::uint8_t* rgb, int width, int height, int block_width, int block_height,
                     FirstRowFilter filter, Sink* sink)
{
    static std::uint8_t row[png_max_width * 3], above[png_max_width * 3];
    static std::uint8_t filtered[1 + png_max_width * 3];
    static std::uint8_t repeated[1 + png_max_width * 3];  // Up: the row above again
    static std::uint8_t out[chunk_bytes];
    const std::size_t row_bytes = static_cast<std::size_t>(width) * block_width * 3;
    std::memset(above, 0, row_bytes);
    std::memset(repeated, 0, row_bytes + 1);
    repeated[0] = 2;
    z_stream z{};
    if (deflateInit(&z, compression_level) != Z_OK) {
        errno = ENOMEM;
        return false;
    }
    // Chunks go out whole: one IDAT per 64 KiB of compressed bytes.
    z.next_out = out;
    z.avail_out = sizeof out;
    auto feed = [&](const std::uint8_t* bytes, std::size_t count, int flush) {
        z.next_in = const_cast<Bytef*>(bytes);
        z.avail_in = static_cast<uInt>(count);
        // A full buffer is emitted and deflate called again even when the input is used up, since
        // more output may be pending. Room left over means the input has been consumed; finishing
        // also waits for Z_STREAM_END, then emits the partly filled buffer.
        for (;;) {
            const int result = deflate(&z, flush);
            if (z.avail_out == 0) {
                emit(sink, out, sizeof out);
                z.next_out = out;
                z.avail_out = sizeof out;
                continue;
            }
            if (flush != Z_FINISH || result == Z_STREAM_END) break;
        }
        if (flush == Z_FINISH) emit(sink, out, sizeof out - z.avail_out);
    };
    for (int y = 0; y < height && !sink->failed; ++y) {
        const std::uint8_t* source = rgb + static_cast<std::size_t>(y) * width * 3;
        // With a block width of 5, source pixel 2 fills bytes 30 to 44 of the row.
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < block_width; ++k)
                std::memcpy(row + (static_cast<std::size_t>(x) * block_width + k) * 3, source + x * 3, 3);
        if (filter == FirstRowFilter::none) {
            filtered[0] = 0;
            std::memcpy(filtered + 1, row, row_bytes);
        } else {
            filtered[0] = 4;
            for (std::size_t k = 0; k < row_bytes; ++k) {
                // Neighbours are the same channel one pixel back, hence 3 bytes; those outside the
                // picture count as 0.
                const int left = k >= 3 ? row[k - 3] : 0, up_left = k >= 3 ? above[k - 3] : 0;
                // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, and adding
                // 10 gives 5 again.
                filtered[1 + k] = static_cast<std::uint8_t>(row[k] - paeth(left, above[k], up_left));
            }
        }
        feed(filtered, row_bytes + 1, Z_NO_FLUSH);
        for (int r = 1; r < block_height; ++r) feed(repeated, row_bytes + 1, Z_NO_FLUSH);
        // Kept unfiltered, because Paeth predicts from real pixel values; the block's repeated
        // rows equal it, so it is also the row directly above the next block.
        std::memcpy(above, row, row_bytes);
    }
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return !sink->failed;
}

}  // namespace

bool write_png_blocks(int fd, const std::uint8_t* rgb, int width, int height, int block_width,
                      int block_height)
{
    // The static row buffers hold png_max_width pixels, so this check must come before any call to
    // deflate_picture.
    if (width <= 0 || height <= 0 || block_width <= 0 || block_height <= 0 ||
        static_cast<long>(width) * block_width > png_max_width) {
        errno = EINVAL;
        return false;
    }
    // Each filter counted once through deflate, the better one written.
    Sink none{-1, 0, false}, by_paeth{-1, 0, false};
    if (!deflate_picture(rgb, width, height, block_width, block_height, FirstRowFilter::none, &none) ||
        !deflate_picture(rgb, width, height, block_width, block_height, FirstRowFilter::paeth, &by_paeth))
        return false;
    const FirstRowFilter filter =
        by_paeth.counted < none.counted ? FirstRowFilter::paeth : FirstRowFilter::none;

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Bytes 10 to 12 stay zero: deflate compression, the standard filters, no interlacing.
    std::uint8_t header[13] = {};
    put_u32(header, static_cast<std::uint32_t>(width * block_width));
    put_u32(header + 4, static_cast<std::uint32_t>(height * block_height));
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    if (!write_all(fd, signature, sizeof signature) || !write_chunk(fd, "IHDR", header, sizeof header))
        return false;
    Sink file{fd, 0, false};
    return deflate_picture(rgb, width, height, block_width, block_height, filter, &file) &&
           write_chunk(fd, "IEND", nullptr, 0);
}
