// Asset packs built in the tests: hand-written LZO1X streams of exact sizes,
// and a way to run the loader in a directory of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Raw LZO1X instructions. A literal run (at least 4 bytes) must be followed
// by a match or the end; matches leave no trailing literals.
void lzo_put_literals(Bytes& stream, const std::uint8_t* data, int count);
void lzo_put_match(Bytes& stream, int distance, int length);  // distance 1..16,384, length >= 3
void lzo_put_end(Bytes& stream);

// 291,592 bytes: pseudo-random up to literal_count, then repeating the bytes
// 1,280 before, so that one literal run and one match describe them.
Bytes pack_content(int literal_count, std::uint32_t seed);
// A stream of exactly 129,327 bytes that unpacks to pack_content(L, seed)
// with `unpacked` bytes (291,592 unless a wrong length is wanted); returns L.
Bytes exact_pack_block(std::uint32_t seed, int unpacked, int* literal_count);

// A fresh empty directory, removed when the object goes.
struct TempDirectory {
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    std::string path;
};

void write_file(const std::string& path, const Bytes& bytes);

struct LoaderRun {
    int exit_code;       // -1 when load_asset_pack returned
    std::string output;  // standard output and standard error, in order
};
// Runs load_asset_pack in a child process whose working directory is dir.
LoaderRun run_loader_in(const std::string& dir);
