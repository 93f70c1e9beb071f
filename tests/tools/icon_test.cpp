// The icons the build draws from the emblem's geometry: every hicolor size
// shows the same emblem with smooth edges, the SVG draws the same picture,
// the window icon is a BMP that SDL loads with its alpha; and --icon-dir
// checks its place before it draws and never leaves half a tree.
#include <gtest/gtest.h>
#include <png.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr double design = 48;  // the geometry's units across the icon

std::vector<std::uint8_t> read_png_rgba(const std::string& path, int* width, int* height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return rgba;
}

std::string icon_file(int size)
{
    const std::string n = std::to_string(size);
    return "icons/" + n + "x" + n + "/apps/brondavo.png";
}

// The build's icon of that size; empty unless it is size x size.
std::vector<std::uint8_t> read_icon(int size)
{
    int w = 0, h = 0;
    const std::vector<std::uint8_t> icon = read_png_rgba(in_build(icon_file(size).c_str()), &w, &h);
    return w == size && h == size ? icon : std::vector<std::uint8_t>{};
}

// The pixel of the icon that holds the geometry's point (x, y).
const std::uint8_t* pixel_at(const std::vector<std::uint8_t>& icon, int size, double x, double y)
{
    const int px = static_cast<int>(x / design * size), py = static_cast<int>(y / design * size);
    return &icon[4 * (py * size + px)];
}

TEST(Icons, EverySizeShowsTheRingTheSkyAndAnOpenMonogram)
{
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> icon = read_icon(size);
        ASSERT_EQ(icon.size(), 4u * size * size);
        for (const int corner : {0, size - 1, size * (size - 1), size * size - 1})
            EXPECT_EQ(icon[4 * corner + 3], 0);
        const struct {
            const char* what;
            double x, y;
            bool gold;  // else the violet sky
        } points[] = {
            {"the ring, left", 4.5, 24, true},
            {"the ring, bottom", 24, 43.5, true},
            {"the B's stem", 17.75, 28, true},
            {"the sky right of the B", 36, 25, false},
            {"the B's upper counter", 23.5, 18.5, false},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(p.what);
            const std::uint8_t* c = pixel_at(icon, size, p.x, p.y);
            EXPECT_EQ(c[3], 255);
            if (p.gold) {
                EXPECT_GT(c[0], c[2] + 40);
                EXPECT_GT(c[1], c[2]);
            } else {
                EXPECT_GT(c[2], c[0]);
                EXPECT_GT(c[0], c[1]);
            }
        }
    }
}

// Drawn at each size, not enlarged: the edge of the disc is about one pixel
// wide all round. A blocky enlargement has almost no part-covered pixels, a
// smooth one (bilinear) a band several pixels wide.
TEST(Icons, TheEdgeIsAntialiasedAndSharpAtEverySize)
{
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> icon = read_icon(size);
        ASSERT_EQ(icon.size(), 4u * size * size);
        int partial = 0;
        for (int i = 0; i < size * size; ++i) partial += icon[4 * i + 3] > 0 && icon[4 * i + 3] < 255;
        const double circumference = 2 * M_PI * (21.75 / design) * size;
        EXPECT_GT(partial, 0.6 * circumference);
        EXPECT_LT(partial, 2.0 * circumference);
    }
}

// librsvg renders the scalable icon as the PNGs are: the same strokes,
// gradients and shadow, only the edges' rounding differing.
TEST(Icons, TheSvgDrawsThePicturesOfThePngs)
{
    TempDir dir("icon-svg");
    const struct {
        int size;
        double mean;  // mean difference of the premultiplied channels
    } cases[] = {{48, 0.6}, {256, 0.3}, {512, 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string n = std::to_string(c.size), out = (dir.path / (n + ".png")).string();
        const ToolRun run = run_program(
            "rsvg-convert", {"-w", n, "-h", n, "-o", out, in_build("icons/scalable/apps/brondavo.svg")},
            dir.path);
        ASSERT_EQ(run.status, 0) << "rsvg-convert (librsvg2-bin, ./setup.sh test installs it): " << run.err;
        int w = 0, h = 0;
        const std::vector<std::uint8_t> svg = read_png_rgba(out, &w, &h);
        const std::vector<std::uint8_t> png = read_icon(c.size);
        ASSERT_EQ(w, c.size);
        ASSERT_EQ(png.size(), 4u * c.size * c.size);
        double sum = 0;
        int worst = 0;
        for (int i = 0; i < c.size * c.size; ++i)
            for (int k = 0; k < 4; ++k) {
                const int a = k < 3 ? svg[4 * i + k] * svg[4 * i + 3] / 255 : svg[4 * i + 3];
                const int b = k < 3 ? png[4 * i + k] * png[4 * i + 3] / 255 : png[4 * i + 3];
                sum += std::abs(a - b);
                worst = std::max(worst, std::abs(a - b));
            }
        EXPECT_LT(sum / (4.0 * c.size * c.size), c.mean);
        EXPECT_LE(worst, 48);
    }
}

TEST(Icons, TheWindowIconLoadsInSdlWithItsAlpha)
{
    SDL_Surface* loaded = SDL_LoadBMP(in_build("brondavo-icon.bmp").c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* bmp = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(bmp->w, 64);
    ASSERT_EQ(bmp->h, 64);
    const std::vector<std::uint8_t> png = read_icon(64);
    ASSERT_EQ(png.size(), 4u * 64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto* p = static_cast<const std::uint8_t*>(bmp->pixels) + y * bmp->pitch + 4 * x;
            const std::uint8_t* q = &png[4 * (y * 64 + x)];
            ASSERT_EQ(p[3], q[3]) << x << "," << y;
            if (q[3] == 0) continue;
            for (int c = 0; c < 3; ++c) ASSERT_EQ(p[c], q[c]) << x << "," << y;
        }
    SDL_FreeSurface(bmp);
}

// Every file and link under a directory, with a file's bytes or a link's
// target: what a run must leave as it was.
std::string tree(const fs::path& dir)
{
    std::vector<std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (e.is_symlink())
            entries.push_back(name + " -> " + fs::read_symlink(e.path()).string());
        else if (e.is_regular_file())
            entries.push_back(name + ": " + slurp(e.path()));
        else
            entries.push_back(name + "/");
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries)
        if (e.rfind("run.", 0) != 0) all += e + "\n";
    return all;
}

// brondavo-pack --icon-dir DIR in `cwd`. With no limit, --icon-bmp
// icon.bmp as well, the output written before the tree, to show that the
// place is checked before anything is written. With one, every file it
// writes is limited to `file_limit` bytes: a write fails part-way, as on a
// full disc.
ToolRun run_icon_dir(const fs::path& cwd, const std::string& dir, long file_limit)
{
    const std::string pack = in_build("brondavo-pack");
    if (file_limit == 0) return run_program(pack, {"--icon-bmp", "icon.bmp", "--icon-dir", dir}, cwd);
    // An ignored SIGXFSZ stays ignored across exec: the write fails with EFBIG.
    const std::string limited =
        "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(file_limit) + " -- \"$0\" \"$@\"";
    return run_program("/bin/sh", {"-c", limited, pack, "--icon-dir", dir}, cwd);
}

TEST(IconDir, FailsInOneLineBeforeDrawingAndLeavesEverythingAsItWas)
{
    const struct Case {
        const char* what;
        void (*make)(const fs::path& dir);
        const char* given;
        long file_limit;
        const char* says;
    } cases[] = {
        {"a dangling link into a missing directory",
         [](const fs::path& d) { fs::create_symlink("nowhere/icons", d / "icons"); }, "icons", 0,
         "does not exist"},
        {"a file where a size's directory goes",
         [](const fs::path& d) {
             fs::create_directories(d / "icons" / "16x16" / "apps");
             std::ofstream(d / "icons" / "48x48") << "not a directory";
         },
         "icons", 0, "icons/48x48 is not a directory"},
        {"a directory where an icon goes",
         [](const fs::path& d) { fs::create_directories(d / "icons" / "32x32" / "apps" / "brondavo.png"); },
         "icons", 0, "is not a regular file"},
        {"a new tree, a write failing part-way", [](const fs::path&) {}, "icons", 20000, "File too large"},
        {"an existing tree, a write failing part-way",
         [](const fs::path& d) {
             fs::create_directories(d / "icons" / "16x16" / "apps");
             std::ofstream(d / "icons" / "16x16" / "apps" / "brondavo.png") << "older icon";
             std::ofstream(d / "icons" / "16x16" / "apps" / "other.png") << "another program's";
         },
         "icons", 20000, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("icon-dir");
        c.make(dir.path);
        const std::string before = tree(dir.path);
        const ToolRun run = run_icon_dir(dir.path, c.given, c.file_limit);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("cannot write icons: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Nor, for a place that cannot take the tree, the icon BMP.
        EXPECT_EQ(tree(dir.path), before);
    }
}

TEST(IconDir, AddsToATreeOfOtherIconsAndWritesThroughALink)
{
    TempDir dir("icon-dir");
    const fs::path apps16 = dir.path / "hicolor" / "16x16" / "apps";
    fs::create_directories(apps16);
    std::ofstream(apps16 / "brondavo.png") << "older icon";
    std::ofstream(apps16 / "other.png") << "another program's";
    fs::create_directories(dir.path / "hicolor" / "48x48");  // no apps/ yet
    fs::create_directory(dir.path / "made");
    fs::create_symlink("made/icons", dir.path / "link");  // dangling until the run
    for (const char* given : {"hicolor", "link"}) {
        SCOPED_TRACE(given);
        const ToolRun run = run_icon_dir(dir.path, given, 0);
        ASSERT_EQ(run.status, 0) << run.err;
        const fs::path root = dir.path / given;
        for (const int size : sizes) {
            const std::string n = std::to_string(size);
            EXPECT_EQ(slurp(root / (n + "x" + n) / "apps" / "brondavo.png"),
                      slurp(in_build(icon_file(size).c_str())))
                << size;
        }
        EXPECT_EQ(slurp(root / "scalable" / "apps" / "brondavo.svg"),
                  slurp(in_build("icons/scalable/apps/brondavo.svg")));
        EXPECT_EQ(directory_names(root).size(), std::size(sizes) + 1) << "no temporary tree is left";
    }
    EXPECT_EQ(slurp(apps16 / "other.png"), "another program's");
    EXPECT_TRUE(fs::is_symlink(dir.path / "link"));
    EXPECT_EQ(directory_names(dir.path),
              (std::vector<std::string>{"hicolor", "icon.bmp", "link", "made", "run.err", "run.out"}));
}

}  // namespace
