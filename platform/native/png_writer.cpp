// zlib stream of fixed-Huffman deflate blocks: literals for the filtered
// bytes, and runs of zeros as a zero then copies at distance 1.
#include "platform/native/png_writer.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int max_width = 4096;

std::uint32_t crc_table[256];

void make_crc_table()
{
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

struct Chunk {
    std::FILE* file;
    std::uint32_t crc;
};

void put_bytes(Chunk* c, const std::uint8_t* bytes, std::size_t count)
{
    std::fwrite(bytes, 1, count, c->file);
    for (std::size_t k = 0; k < count; ++k) c->crc = crc_table[(c->crc ^ bytes[k]) & 0xFF] ^ (c->crc >> 8);
}

void put_u32(std::FILE* f, std::uint32_t v)
{
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    std::fwrite(b, 1, 4, f);
}

// The compressed stream, collected whole: it is written as one IDAT chunk.
struct Deflate {
    std::uint8_t* out;
    std::size_t length;
    std::uint32_t bits;
    int bit_count;
    std::uint32_t adler_a, adler_b;
};

void put_bits(Deflate* d, std::uint32_t value, int count)  // least significant bit first
{
    d->bits |= value << d->bit_count;
    d->bit_count += count;
    while (d->bit_count >= 8) {
        d->out[d->length++] = static_cast<std::uint8_t>(d->bits);
        d->bits >>= 8;
        d->bit_count -= 8;
    }
}

void put_code(Deflate* d, std::uint32_t code, int length)  // Huffman codes go most significant bit first
{
    std::uint32_t reversed = 0;
    for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1) << (length - 1 - k);
    put_bits(d, reversed, length);
}

void put_literal(Deflate* d, int byte)
{
    if (byte < 144)
        put_code(d, 0x30 + byte, 8);
    else
        put_code(d, 0x190 + byte - 144, 9);
}

// A copy of `length` (3..258) bytes from distance 1.
void put_copy(Deflate* d, int length)
{
    if (length == 258) {
        put_code(d, 0xC5, 8);  // code 285
    } else if (length <= 10) {
        put_code(d, length - 3 + 1, 7);  // codes 257..264
    } else {
        // codes 265..284: lengths in groups with extra bits
        static const int base[] = {11, 13, 15, 17, 19, 23,  27,  31,  35,  43,
                                   51, 59, 67, 83, 99, 115, 131, 163, 195, 227};
        int code = 0;
        while (code + 1 < 20 && base[code + 1] <= length) ++code;
        const int extra = code / 4 + 1;
        const int symbol = 265 + code;
        if (symbol < 280)
            put_code(d, symbol - 256, 7);
        else
            put_code(d, 0xC0 + symbol - 280, 8);
        put_bits(d, static_cast<std::uint32_t>(length - base[code]), extra);
    }
    put_code(d, 0, 5);  // distance code 0: distance 1
}

void deflate_bytes(Deflate* d, const std::uint8_t* bytes, int count)
{
    for (int k = 0; k < count; ++k) {
        d->adler_a = (d->adler_a + bytes[k]) % 65521;
        d->adler_b = (d->adler_b + d->adler_a) % 65521;
    }
    int k = 0;
    while (k < count) {
        put_literal(d, bytes[k]);
        if (bytes[k] != 0) {
            ++k;
            continue;
        }
        int run = 0;
        while (k + 1 + run < count && bytes[k + 1 + run] == 0) ++run;
        k += 1 + run;
        while (run >= 3) {
            const int n = run > 258 ? (run - 258 >= 3 ? 258 : run - 3) : run;
            put_copy(d, n);
            run -= n;
        }
        for (; run > 0; --run) put_literal(d, 0);
    }
}

}  // namespace

bool write_png(const char* path, const std::uint8_t* rgb, int width, int height)
{
    if (width <= 0 || height <= 0 || width > max_width) return false;
    make_crc_table();
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    // Worst case: 9 bits a byte, plus the block's framing.
    const std::size_t capacity = (row_bytes + 1) * height * 9 / 8 + 64;
    auto* compressed = new std::uint8_t[capacity];
    static std::uint8_t filtered[1 + max_width * 3];
    Deflate d{compressed, 0, 0, 0, 1, 0};
    d.out[d.length++] = 0x78;  // zlib: deflate, 32 KiB window
    d.out[d.length++] = 0x01;
    put_bits(&d, 1, 1);  // the last block
    put_bits(&d, 1, 2);  // fixed Huffman codes
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgb + row_bytes * y;
        if (y > 0 && std::memcmp(row, row - row_bytes, row_bytes) == 0) {
            filtered[0] = 2;  // Up: all zeros
            std::memset(filtered + 1, 0, row_bytes);
        } else {
            filtered[0] = 1;  // Sub
            for (std::size_t k = 0; k < row_bytes; ++k)
                filtered[1 + k] = static_cast<std::uint8_t>(row[k] - (k >= 3 ? row[k - 3] : 0));
        }
        deflate_bytes(&d, filtered, static_cast<int>(row_bytes + 1));
    }
    put_code(&d, 0, 7);  // end of block
    if (d.bit_count > 0) put_bits(&d, 0, 8 - d.bit_count);
    const std::uint32_t adler = d.adler_b << 16 | d.adler_a;
    for (int shift = 24; shift >= 0; shift -= 8)
        d.out[d.length++] = static_cast<std::uint8_t>(adler >> shift);

    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        delete[] compressed;
        return false;
    }
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(signature, 1, 8, f);
    std::uint8_t header[13] = {};
    for (int k = 0; k < 4; ++k) {
        header[k] = static_cast<std::uint8_t>(width >> (24 - 8 * k));
        header[4 + k] = static_cast<std::uint8_t>(height >> (24 - 8 * k));
    }
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    const struct {
        const char* type;
        const std::uint8_t* data;
        std::size_t length;
    } chunks[] = {{"IHDR", header, sizeof header}, {"IDAT", compressed, d.length}, {"IEND", nullptr, 0}};
    for (const auto& c : chunks) {
        put_u32(f, static_cast<std::uint32_t>(c.length));
        Chunk chunk{f, 0xFFFFFFFFu};
        put_bytes(&chunk, reinterpret_cast<const std::uint8_t*>(c.type), 4);
        if (c.length > 0) put_bytes(&chunk, c.data, c.length);
        put_u32(f, chunk.crc ^ 0xFFFFFFFFu);
    }
    delete[] compressed;
    return std::fclose(f) == 0;
}
