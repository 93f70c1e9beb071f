#include <gtest/gtest.h>
#include <lzo/lzo1x.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "assets/asset_pack.h"
#include "tests/assets/support/pack_fixture.h"

namespace {

constexpr std::uint32_t seed = 0x5EED;

std::string decompression_failed(int code)
{
    return "internal error - decompression failed: " + std::to_string(code) + "\n";
}

// What the decompressor says about a file's bytes once the block is made up
// to 129,327 bytes with zeros, as the loader hands it over.
int decompressor_code(const Bytes& file)
{
    Bytes block(file.begin(), file.begin() + std::min<std::size_t>(file.size(), pack_file_size));
    block.resize(pack_file_size, 0);
    static Bytes out(pack_unpacked_size);
    lzo_uint length = pack_unpacked_size;
    return lzo1x_decompress_safe(block.data(), block.size(), out.data(), &length, nullptr);
}

class AssetPack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        block = exact_pack_block(seed, pack_unpacked_size, &literals);
        content = pack_content(literals, seed);
    }

    // Loads in this process from a directory holding `file`.
    void load_from(const Bytes& file)
    {
        write_file(dir.path + "/brondavo.dat", file);
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        std::memset(pack_area, 0xEE, sizeof pack_area);
        load_asset_pack();
        ASSERT_EQ(chdir(previous), 0);
    }

    void expect_failure(const Bytes& file, const std::string& message, int exit_code)
    {
        write_file(dir.path + "/brondavo.dat", file);
        const LoaderRun run = run_loader_in(dir.path);
        EXPECT_EQ(run.output, message);
        EXPECT_EQ(run.exit_code, exit_code);
    }

    static bool area_holds(const Bytes& expected)
    {
        return std::memcmp(pack_area, expected.data(), pack_unpacked_size) == 0;
    }

    static inline Bytes block, content;
    static inline int literals = 0;
    TempDirectory dir;
};

TEST_F(AssetPack, TheFixtureIsAnExactBlock)
{
    ASSERT_EQ(block.size(), static_cast<std::size_t>(pack_file_size));
    EXPECT_EQ(decompressor_code(block), LZO_E_OK);
    EXPECT_EQ(Bytes(block.end() - 3, block.end()), (Bytes{0x11, 0x00, 0x00}));
}

TEST_F(AssetPack, UnpacksTheChunksIntoThePackArea)
{
    load_from(block);
    EXPECT_TRUE(area_holds(content));
}

TEST_F(AssetPack, BytesAfterTheBlockAreNotRead)
{
    Bytes longer = block;
    longer.insert(longer.end(), 5000, 0x5A);
    load_from(longer);
    EXPECT_TRUE(area_holds(content));
}

// The end marker closes with two zero bytes, so losing exactly those is
// made good by the zero tail.
TEST_F(AssetPack, AMissingZeroTailIsMadeUpWithZeros)
{
    load_from(Bytes(block.begin(), block.end() - 2));
    EXPECT_TRUE(area_holds(content));
}

// The chunks carry no checksum: a changed literal loads as it is.
TEST_F(AssetPack, ChangedContentIsNotDetected)
{
    Bytes changed = block;
    changed[block.size() / 2] ^= 0x40;
    load_from(changed);
    EXPECT_FALSE(area_holds(content));
}

TEST_F(AssetPack, ALoadAfterAShortReadSeesZerosNotTheOldBytes)
{
    load_from(block);
    load_from(Bytes(block.begin(), block.end() - 2));
    EXPECT_TRUE(area_holds(content));
}

TEST_F(AssetPack, MissingPack)
{
    const LoaderRun run = run_loader_in(dir.path);
    // The program's own message, after the stand-in's one line on where it looked.
    EXPECT_EQ(run.output, "brondavo: brondavo.dat is neither in the current directory nor in " + dir.path +
                              "/.local/share/brondavo:" + dir.path + "/brondavo:" + BRONDAVO_BINARY_DIR +
                              "/share/brondavo\nfileopenerror");
    EXPECT_EQ(run.exit_code, 1);
}

TEST_F(AssetPack, EmptyPack)
{
    expect_failure({}, "filereaderror", 1);
}

TEST_F(AssetPack, UnreadablePack)
{
    ASSERT_EQ(mkdir((dir.path + "/brondavo.dat").c_str(), 0755), 0);
    const LoaderRun run = run_loader_in(dir.path);
    EXPECT_EQ(run.output, "filereaderror");
    EXPECT_EQ(run.exit_code, 1);
}

TEST_F(AssetPack, TruncatedPacks)
{
    for (const std::size_t kept : {std::size_t{1}, std::size_t{100000}, block.size() - 3}) {
        const Bytes truncated(block.begin(), block.begin() + static_cast<long>(kept));
        const int code = decompressor_code(truncated);
        ASSERT_LT(code, 0) << kept;
        expect_failure(truncated, decompression_failed(code), 1);
    }
    // Without its end marker the stream runs into the zeros and out of input.
    EXPECT_EQ(decompressor_code(Bytes(block.begin(), block.end() - 3)), LZO_E_INPUT_OVERRUN);
}

TEST_F(AssetPack, StreamEndingBeforeTheBlockDoes)
{
    // A real compressor's output for content that packs much smaller.
    const Bytes small_content = pack_content(20000, seed);
    static std::uint8_t work[LZO1X_1_MEM_COMPRESS];
    Bytes compressed(pack_unpacked_size + pack_unpacked_size / 16 + 67);
    lzo_uint length = compressed.size();
    ASSERT_EQ(lzo1x_1_compress(small_content.data(), small_content.size(), compressed.data(), &length, work),
              LZO_E_OK);
    compressed.resize(length);
    ASSERT_LT(length, static_cast<lzo_uint>(pack_file_size));
    expect_failure(compressed, decompression_failed(LZO_E_INPUT_NOT_CONSUMED), 1);

    Bytes padded = compressed;
    padded.resize(pack_file_size, 0x77);
    expect_failure(padded, decompression_failed(LZO_E_INPUT_NOT_CONSUMED), 1);
}

TEST_F(AssetPack, WrongUnpackedLengths)
{
    int ignored = 0;
    expect_failure(exact_pack_block(seed, pack_unpacked_size - 1, &ignored), decompression_failed(0), 1);
    expect_failure(exact_pack_block(seed, pack_unpacked_size + 1, &ignored),
                   decompression_failed(LZO_E_OUTPUT_OVERRUN), 1);
}

TEST_F(AssetPack, CorruptedInstructions)
{
    // A match before any output: it would read in front of the buffer.
    Bytes corrupted = block;
    corrupted[0] = 0x21;
    expect_failure(corrupted, decompression_failed(LZO_E_LOOKBEHIND_OVERRUN), 1);
}

}  // namespace
