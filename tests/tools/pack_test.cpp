// The pack builder, run as the build runs it: the block it writes must be
// what the show's loader accepts, and its pictures must keep the rules the
// scenes rely on (key colours only in windows, a bright logo emblem, ...).
#include <gtest/gtest.h>
#include <lzo1x.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "tests/tools/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool in `cwd` with the arguments; its exit status. What it
// printed is in cwd/run.out and cwd/run.err.
int run_tool(const std::vector<std::string>& args, const fs::path& cwd)
{
    return run_program(in_build("brondavo-pack"), args, cwd).status;
}

std::vector<std::uint8_t> read_bytes(const fs::path& path)
{
    const std::string s = slurp(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

bool bright(Pixel p)
{
    return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) > 229;
}

// Size of the 4-connected region of pixels equal to key around pixel start.
int region_size(const Pixel* image, std::vector<char>& seen, int start, Pixel key)
{
    std::vector<int> stack{start};
    seen[start] = 1;
    int size = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++size;
        const int x = i % 320, y = i / 320;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= 320 || n[1] < 0 || n[1] >= 200) continue;
            const int j = n[1] * 320 + n[0];
            if (!seen[j] && image[j] == key) {
                seen[j] = 1;
                stack.push_back(j);
            }
        }
    }
    return size;
}

struct KeyAreas {
    int pixels;
    int windows;
    int smallest_window;
};

KeyAreas key_areas(const Pixel* image, Pixel key)
{
    std::vector<char> seen(64000, 0);
    KeyAreas a{0, 0, 64000};
    for (int i = 0; i < 64000; ++i)
        if (image[i] == key && !seen[i]) {
            const int size = region_size(image, seen, i, key);
            a.pixels += size;
            ++a.windows;
            if (size < a.smallest_window) a.smallest_window = size;
        }
    return a;
}

class PackBuilder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp = new TempDir("pack-test");
        dir = temp->path;
        exit_code = run_tool({"--out", "brondavo.dat", "--preview", "preview.png"}, dir);
        pack = read_bytes(dir / "brondavo.dat");
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }

    static TempDir* temp;

    static fs::path dir;
    static int exit_code;
    static std::vector<std::uint8_t> pack;
};

TempDir* PackBuilder::temp = nullptr;
fs::path PackBuilder::dir;
int PackBuilder::exit_code = -1;
std::vector<std::uint8_t> PackBuilder::pack;

TEST_F(PackBuilder, WritesOneBlockOfExactLengthEndingWithTheEndMarker)
{
    ASSERT_EQ(exit_code, 0) << slurp(dir / "run.err");
    ASSERT_EQ(pack.size(), static_cast<std::size_t>(pack_file_size));
    EXPECT_EQ(pack[pack.size() - 3], 0x11);
    EXPECT_EQ(pack[pack.size() - 2], 0x00);
    EXPECT_EQ(pack[pack.size() - 1], 0x00);
    EXPECT_EQ(directory_names(dir),
              (std::vector<std::string>{"brondavo.dat", "preview.png", "run.err", "run.out"}));
}

TEST_F(PackBuilder, BlockUnpacksToExactlyTheEighteenChunks)
{
    ASSERT_EQ(pack.size(), static_cast<std::size_t>(pack_file_size));
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    std::vector<std::uint8_t> unpacked(pack_unpacked_size + 4096);
    lzo_uint length = unpacked.size();
    EXPECT_EQ(lzo1x_decompress_safe(pack.data(), pack.size(), unpacked.data(), &length, nullptr), LZO_E_OK);
    EXPECT_EQ(length, static_cast<lzo_uint>(pack_unpacked_size));
}

TEST_F(PackBuilder, SecondRunGivesIdenticalBytes)
{
    TempDir other("pack-test");
    EXPECT_EQ(run_tool({"--preview", "p.png", "--out=again.dat"}, other.path), 0);
    EXPECT_TRUE(read_bytes(other.path / "again.dat") == pack);
    EXPECT_TRUE(read_bytes(other.path / "p.png") == read_bytes(dir / "preview.png"));
}

TEST_F(PackBuilder, PreviewIsAPngFile)
{
    const std::vector<std::uint8_t> png = read_bytes(dir / "preview.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');
}

// Loads the pack through the show's loader from the pack's directory; the
// first time in a child, since the loader ends the process on failure.
TEST_F(PackBuilder, LoadsAndDecodesWithPicturesFitForTheirScenes)
{
    ASSERT_EQ(pack.size(), static_cast<std::size_t>(pack_file_size));
    const fs::path previous = fs::current_path();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(50);
        load_asset_pack();
        _exit(42);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42) << "load_asset_pack ended the process";

    fs::current_path(dir);
    load_asset_pack();
    fs::current_path(previous);
    const std::vector<std::uint8_t> chunks(pack_area, pack_area + pack_unpacked_size);
    decode_assets();

    // mask_a: a bold shape over a third to a half of the screen.
    int white = 0;
    for (int i = 0; i < 64000; ++i) white += mask_a[i] == 0x00FFFFFFu;
    EXPECT_GE(white * 3, 64000);
    EXPECT_LE(white * 2, 64000);

    // pic_a and pic_b: their key colours make whole windows only, no stray
    // key pixels in the frame art, and the windows show a good part of
    // the ray-cast view.
    const struct {
        const char* name;
        const Pixel* image;
        Pixel key;
    } frames[] = {{"pic_a", pic_a, 0x00FFFFFFu}, {"pic_b", pic_b, 0x00FF0000u}};
    for (const auto& f : frames) {
        const KeyAreas a = key_areas(f.image, f.key);
        EXPECT_GE(a.windows, 1) << f.name;
        EXPECT_GE(a.smallest_window, 200) << f.name;
        EXPECT_GE(a.pixels, 64000 / 4) << f.name;
        EXPECT_LE(a.pixels, 64000 * 3 / 4) << f.name;
    }

    // pic_c: the emblem lights a fair part of the logo's window, and the
    // logo cut from it is lit.
    int lit = 0;
    for (int y = 3; y < 47; ++y)
        for (int x = 135; x < 181; ++x) lit += bright(pic_c[y * 320 + x]);
    EXPECT_GE(lit, 46 * 44 / 6);
    EXPECT_LE(lit, 46 * 44 * 2 / 3);
    int logo_lit = 0;
    for (Pixel p : logo) logo_lit += (p & 0xFF) >= 128;
    EXPECT_GE(logo_lit, 46 * 44 / 8);

    // mask_b: every band that scene 2 reveals holds part of the picture.
    const int bands[3][2] = {{0, 70}, {70, 130}, {130, 200}};
    for (const auto& b : bands) {
        int shown = 0;
        for (int i = b[0] * 320; i < b[1] * 320; ++i) shown += (mask_b[i] & 0xFF) >= 128;
        EXPECT_GE(shown, (b[1] - b[0]) * 320 / 20) << "band from row " << b[0];
    }

    // strip: the windows read rows up to 329 from top rows below 300, so the
    // last 30 rows repeat the first for a seamless scroll; it has glyphs.
    const std::uint8_t* strip_chunk = chunks.data() + chunk_places[14].offset;
    int strip_lit = 0;
    for (int i = 0; i < 20 * 330; ++i) strip_lit += strip_chunk[3 * i] == 0xFF;
    EXPECT_GE(strip_lit, 20 * 330 / 8);
    for (int i = 0; i < 20 * 30; ++i) EXPECT_EQ(strip_chunk[3 * (i + 20 * 300)], strip_chunk[3 * i]) << i;

    // sprite: a glint, brightest in its middle and dark at its corners.
    Pixel middle = 0;
    for (int i : {9 * 20 + 9, 9 * 20 + 10, 10 * 20 + 9, 10 * 20 + 10})
        middle = std::max(middle, sprite[i] & 0xFF);
    EXPECT_GE(middle, 200u);
    for (int i : {0, 19, 380, 399}) EXPECT_LT(sprite[i] & 0xFF, middle / 8) << i;
}

TEST(PackBuilderArguments, BadArgumentsExitWithCodeTwoAndWriteNothing)
{
    TempDir dir("pack-test");
    const std::vector<std::string> cases[] = {
        {},
        {"--out"},
        {"--preview", "p.png"},
        {"--out", "x.dat", "--out", "x.dat"},
        {"--out", "x.dat", "--frobnicate"},
        {"--out", ""},
        {"--out", "x.dat", "--preview", "x.dat"},
        {"--out", "x.dat", "--preview", "./x.dat"},  // the same file by another name
        {"--out", "x.dat", "stray"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(run_tool(args, dir.path), 2);
        EXPECT_EQ(directory_names(dir.path), (std::vector<std::string>{"run.err", "run.out"}));
        const std::string err = slurp(dir.path / "run.err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("try 'brondavo-pack --help'"), std::string::npos) << err;
    }
}

TEST(PackBuilderArguments, UnwritableOutputFailsWithoutLeavingAFile)
{
    TempDir dir("pack-test");
    EXPECT_EQ(run_tool({"--out", "missing/x.dat"}, dir.path), 1);
    EXPECT_NE(slurp(dir.path / "run.err").find("missing/x.dat: the directory missing does not exist"),
              std::string::npos)
        << slurp(dir.path / "run.err");
    EXPECT_EQ(directory_names(dir.path), (std::vector<std::string>{"run.err", "run.out"}));
}

}  // namespace
