// brondavo-render against the program's own path: start-up, mode search,
// demo clock and main loop on the headless stand-in, fed with timer counts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "core/demo_clock.h"
#include "core/program_flow.h"
#include "platform/headless.h"
#include "platform/pc_timer.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "tests/tools/support/tool_run.h"
#include "tools/common/show_times.h"
#include "video/mode_select.h"
#include "video/present.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t frame_bytes = 192000;

Bytes slurp_bytes(const fs::path& path)
{
    const std::string s = slurp(path);
    return Bytes(s.begin(), s.end());
}

// brondavo-render in `cwd` with the arguments.
ToolRun run_render(const std::vector<std::string>& args, const fs::path& cwd)
{
    return run_program(in_build("brondavo-render"), args, cwd);
}

// Runs body in a child process, so each run starts from the program's
// pristine static state; true when it exited 0.
bool in_child(const std::function<void()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's start-up for the headless stand-in, accepting the first
// offered mode of `depth` at the prompt as a user would, then the show's
// first frame and its clock, and for each timer count the frame the main
// loop shows when the clock reads it. Writes the frames' R,G,B bytes and the
// clock's T values.
void program_frames(int depth, const std::vector<std::int64_t>& counts, const fs::path& raw_path,
                    const fs::path& times_path)
{
    if (chdir(BRONDAVO_BINARY_DIR) != 0) _exit(3);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(3);  // the prompts
    platform_select_headless();
    load_asset_pack();
    build_lookup_tables();
    decode_assets();
    ModeChoice mode{};
    for (int refusals = 0;; ++refusals) {
        for (int i = 0; i < refusals; ++i) headless_push_key(0x316E);  // n
        headless_push_key(0x1579);                                     // y
        mode = select_video_mode();
        if (mode.bits_per_pixel == depth) break;
        if (refusals > 20) _exit(4);
    }
    set_video_mode(mode.mode_number);
    present_frame(frame, mode.bits_per_pixel);
    restore_text_mode();
    set_video_mode(mode.mode_number);
    DemoClock clock{};
    clock = clock_start(clock, demo_clock_period);
    std::FILE* raw = std::fopen(raw_path.c_str(), "wb");
    std::FILE* times = std::fopen(times_path.c_str(), "w");
    if (!raw || !times) _exit(5);
    static std::uint8_t rgb[frame_bytes];
    for (const std::int64_t count : counts) {
        headless_advance_timer(count - read_pc_timer());
        clock = clock_update(clock);
        std::fprintf(times, "%d\n", clock.now);
        headless_push_key(0x011B);  // one pass of the loop, then Escape ends it
        clock = run_show(clock, mode.bits_per_pixel);
        const std::uint8_t* screen = video_memory();
        const int step = depth / 8;
        for (int i = 0; i < 64000; ++i) {
            rgb[3 * i + 0] = screen[i * step + 2];
            rgb[3 * i + 1] = screen[i * step + 1];
            rgb[3 * i + 2] = screen[i * step + 0];
        }
        std::fwrite(rgb, 1, sizeof rgb, raw);
    }
    std::fclose(raw);
    std::fclose(times);
}

void write_times(const fs::path& path, const std::vector<std::int32_t>& times)
{
    std::ofstream out(path);
    for (std::int32_t t : times) out << t << "\n";
}

// Index of the first differing frame, or -1; frames of 192,000 bytes.
long first_different_frame(const Bytes& a, const Bytes& b)
{
    const std::size_t n = std::min(a.size(), b.size()) / frame_bytes;
    for (std::size_t f = 0; f < n; ++f)
        if (std::memcmp(a.data() + f * frame_bytes, b.data() + f * frame_bytes, frame_bytes) != 0)
            return static_cast<long>(f);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

class RenderTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(fs::path(BRONDAVO_BINARY_DIR) / "brondavo.dat"))
            << "the build makes brondavo.dat; build the asset_pack target";
    }
    TempDir dir{"render-test"};
};

// One T in every scene, including both ends of the first.
const std::vector<std::int32_t> scene_times = {655,    100303, 150000, 220000, 260000,
                                               350000, 550000, 650000, 750000, 880000};

TEST_F(RenderTool, ListedTimesMatchTheProgramAtBothDepths)
{
    for (const int depth : {32, 24}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        write_times(dir.path / "times.txt", scene_times);
        const ToolRun run = run_render({"--pack", in_build("brondavo.dat"), "--depth", std::to_string(depth),
                                        "--times", "times.txt", "--raw", "tool.raw"},
                                       dir.path);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::int64_t> counts;
        for (std::int32_t t : scene_times) counts.push_back(std::int64_t{t} * counts_per_tick);
        ASSERT_TRUE(
            in_child([&] { program_frames(depth, counts, dir.path / "program.raw", dir.path / "t.txt"); }));
        const Bytes tool = slurp_bytes(dir.path / "tool.raw");
        const Bytes program = slurp_bytes(dir.path / "program.raw");
        ASSERT_EQ(tool.size(), scene_times.size() * frame_bytes);
        EXPECT_EQ(first_different_frame(tool, program), -1);
        // Something was drawn: the scene-6 frame is not all black.
        const auto f6 = tool.begin() + 6 * frame_bytes;
        EXPECT_NE(std::count(f6, f6 + frame_bytes, 0), static_cast<long>(frame_bytes));
        if (depth == 24) {  // 24 bpp: the screen's last column is black on every row
            for (int y = 0; y < 200; ++y)
                for (int c = 0; c < 3; ++c) ASSERT_EQ(tool[6 * frame_bytes + (y * 320 + 319) * 3 + c], 0);
        }
    }
}

// The fps clock draws every frame from the show's start, so the frames it
// keeps carry what earlier ones left, exactly as the program's clock fed at
// the same counts shows them: scene 5 opens on scene 4's last frame
// (saved_frame), scene 8 smears scene 7's last picture. Slow: a thousand
// frames twice over take long under the sanitizers.
class RenderToolSlow : public RenderTool {};

TEST_F(RenderToolSlow, FpsFramesCarryWhatEarlierFramesLeft)
{
    constexpr int fps = 5;
    struct Range {
        std::int32_t from, to;
    };
    for (const Range r : {Range{301468, 306000}, Range{704538, 712000}}) {
        SCOPED_TRACE("from " + std::to_string(r.from));
        const ToolRun run = run_render(
            {"--pack", in_build("brondavo.dat"), "--fps", std::to_string(fps), "--from",
             std::to_string(r.from) + "T", "--to", std::to_string(r.to) + "T", "--raw", "tool.raw"},
            dir.path);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::int64_t> counts;
        for (std::int64_t k = 0; frame_time(k, fps) < r.to; ++k)
            counts.push_back(first_frame_count + k * pc_timer_hz / fps);
        ASSERT_TRUE(
            in_child([&] { program_frames(32, counts, dir.path / "program.raw", dir.path / "t.txt"); }));

        // The program's clock reads exactly the T values the tool used.
        std::ifstream clock_times(dir.path / "t.txt");
        std::size_t first_kept = counts.size();
        std::int32_t t = 0;
        for (std::size_t k = 0; clock_times >> t; ++k) {
            ASSERT_EQ(t, frame_time(static_cast<std::int64_t>(k), fps)) << "frame " << k;
            if (t >= r.from && first_kept == counts.size()) first_kept = k;
        }
        const Bytes tool = slurp_bytes(dir.path / "tool.raw");
        const Bytes all = slurp_bytes(dir.path / "program.raw");
        ASSERT_LT(first_kept, counts.size());
        const Bytes kept(all.begin() + static_cast<long>(first_kept * frame_bytes), all.end());
        ASSERT_EQ(tool.size(), (counts.size() - first_kept) * frame_bytes);
        EXPECT_EQ(first_different_frame(tool, kept), -1);
    }
}

// The program's own clock, started and fed the counts at which a clock of
// N frames a second presents, reads the T values the renderer uses.
TEST(RenderTimes, FpsTimesAreWhatTheProgramsClockReads)
{
    TempDir dir("render-test");
    for (const int fps : {1, 24, 60, 70, 1000}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const fs::path out = dir.path / "clock.txt";
        ASSERT_TRUE(in_child([&] {
            platform_select_headless();
            DemoClock clock{};
            clock = clock_start(clock, demo_clock_period);
            std::FILE* f = std::fopen(out.c_str(), "w");
            if (!f) _exit(5);
            std::fprintf(f, "%d\n", clock.now);
            for (std::int64_t k = 1; k < 2000; ++k) {
                headless_advance_timer(first_frame_count + k * pc_timer_hz / fps - read_pc_timer());
                clock = clock_update(clock);
                std::fprintf(f, "%d\n", clock.now);
            }
            std::fclose(f);
        }));
        std::ifstream in(out);
        std::int32_t t = 0;
        std::int64_t k = 0;
        for (; in >> t; ++k) ASSERT_EQ(t, frame_time(k, fps)) << "frame " << k;
        EXPECT_EQ(k, 2000);
    }
}

TEST(RenderTimes, FirstFrameAt655AndClockValues)
{
    struct Case {
        int fps;
        std::int64_t k;
        std::int32_t t;
    };
    const Case cases[] = {{60, 0, 655},       {60, 1, 764},   {60, 2, 874},     {1, 0, 655},
                          {1, 1, 7211},       {70, 3, 936},   {25, 100, 26879}, {7, 13, 12830},
                          {60, 8286, 906030}, {10000, 0, 655}};
    for (const Case& c : cases) EXPECT_EQ(frame_time(c.k, c.fps), c.t) << c.fps << " fps, frame " << c.k;
    // Half-open ranges: the whole show at 60 fps ends with frame 8286.
    const FrameRange whole = frame_range(60, 0, show_end);
    EXPECT_EQ(whole.first, 0);
    EXPECT_EQ(whole.end, 8287);
    const FrameRange part = frame_range(60, 764, 875);
    EXPECT_EQ(part.first, 1);
    EXPECT_EQ(part.end, 3);
}

TEST_F(RenderTool, PngSheetAndPackElsewhere)
{
    // The pack under another name in another directory loads the same.
    fs::copy_file(fs::path(BRONDAVO_BINARY_DIR) / "brondavo.dat", dir.path / "other.pak");
    write_times(dir.path / "times.txt", {655, 350000, 650000});
    const ToolRun run = run_render({"--pack", "other.pak", "--times", "times.txt", "--raw", "a.raw", "--png",
                                    "frames", "--sheet", "sheet.png"},
                                   dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    fs::create_directory(dir.path / "sub");
    write_times(dir.path / "sub" / "times.txt", {655, 350000, 650000});
    fs::copy_file(fs::path(BRONDAVO_BINARY_DIR) / "brondavo.dat", dir.path / "sub" / "brondavo.dat");
    ASSERT_EQ(run_render({"--times", "times.txt", "--raw", "b.raw"}, dir.path / "sub").status, 0);
    const Bytes raw = slurp_bytes(dir.path / "a.raw");
    ASSERT_EQ(raw.size(), 3 * frame_bytes);
    EXPECT_EQ(raw, slurp_bytes(dir.path / "sub" / "b.raw"));
    EXPECT_FALSE(fs::exists(dir.path / "a.raw.part"));

    for (int f = 0; f < 3; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", f);
        int w = 0, h = 0;
        const Bytes png = read_png_rgb(dir.path / "frames" / name, &w, &h);
        ASSERT_EQ(w, 320);
        ASSERT_EQ(h, 200);
        EXPECT_TRUE(std::equal(png.begin(), png.end(), raw.begin() + f * static_cast<long>(frame_bytes)))
            << name;
    }
    // Three frames make a 2x2 sheet; each cell holds its frame unchanged.
    int w = 0, h = 0;
    const Bytes sheet = read_png_rgb(dir.path / "sheet.png", &w, &h);
    ASSERT_EQ(w, 2 * 328 + 8);
    ASSERT_EQ(h, 2 * 218 + 8);
    for (int f = 0; f < 3; ++f) {
        const int x0 = 8 + (f % 2) * 328, y0 = 8 + (f / 2) * 218;
        for (int y = 0; y < 200; y += 7)
            ASSERT_EQ(std::memcmp(&sheet[(static_cast<std::size_t>(y0 + y) * w + x0) * 3],
                                  &raw[f * frame_bytes + static_cast<std::size_t>(y) * 960], 960),
                      0)
                << "frame " << f << " row " << y;
    }

    // Of a longer run the sheet shows 20 evenly spaced frames, 5 by 4.
    const ToolRun many = run_render(
        {"--pack", "other.pak", "--fps", "10", "--to", "20000T", "--raw", "many.raw", "--sheet", "many.png"},
        dir.path);
    ASSERT_EQ(many.status, 0) << many.err;
    const Bytes frames = slurp_bytes(dir.path / "many.raw");
    const std::size_t count = frames.size() / frame_bytes;
    ASSERT_GT(count, 20u);
    const Bytes big = read_png_rgb(dir.path / "many.png", &w, &h);
    ASSERT_EQ(w, 5 * 328 + 8);
    ASSERT_EQ(h, 4 * 218 + 8);
    for (int slot : {1, 19}) {
        const std::size_t f = slot * count / 20;
        const int x0 = 8 + (slot % 5) * 328, y0 = 8 + (slot / 5) * 218;
        EXPECT_EQ(std::memcmp(&big[(static_cast<std::size_t>(y0 + 100) * w + x0) * 3],
                              &frames[f * frame_bytes + 100 * 960], 960),
                  0)
            << "slot " << slot;
    }
}

// The program's own messages are for the program; the tool names the file.
TEST_F(RenderTool, MissingPackFailsWithOneLineNamingIt)
{
    write_times(dir.path / "times.txt", {655});
    const ToolRun run =
        run_render({"--pack", "nowhere/brondavo.dat", "--times", "times.txt", "--raw", "x.raw"}, dir.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "brondavo-render: cannot open the pack nowhere/brondavo.dat: No such file or directory\n");
    EXPECT_EQ(directory_names(dir.path), (std::vector<std::string>{"run.err", "run.out", "times.txt"}));
}

TEST_F(RenderTool, BadArgumentsExitTwoWithAMessage)
{
    std::ofstream(dir.path / "descending.txt") << "700\n655\n";
    std::ofstream(dir.path / "late.txt") << "906094\n";
    std::ofstream(dir.path / "junk.txt") << "655\n1e3\n";
    std::ofstream(dir.path / "empty.txt") << "";
    // A terminal's title sequence and a backslash: shown escaped, never sent raw.
    std::ofstream(dir.path / "control.txt") << "655\n\x1b]2;owned\x07\\x\xff\n";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{}, "--times FILE or --fps N"},
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "ten"}, "--fps"},
        {{"--fps", "60", "--times", "late.txt"}, "not both"},
        {{"--fps", "60", "--depth", "16"}, "--depth"},
        {{"--fps", "60", "--from", "5000", "--to", "5000"}, "--from"},
        {{"--fps", "60", "--to", "1:60"}, "--to"},
        {{"--fps", "1", "--from", "700", "--to", "800"}, "no frame"},
        {{"--times", "late.txt", "--from", "0"}, "--fps only"},
        {{"--times", "missing.txt"}, "missing.txt"},
        {{"--times", "descending.txt"}, "ascend"},
        {{"--times", "late.txt"}, "906094"},
        {{"--times", "junk.txt"}, "line 2"},
        {{"--times", "empty.txt"}, "no time"},
        {{"--times", "control.txt"},
         "line 2 of control.txt: \"\\x1B]2;owned\\x07\\x5Cx\\xFF\" is not a time"},
        {{"--times", "."}, "cannot read"},
        {{"--fps", "60", "--raw"}, "needs a value"},
        {{"--fps", "60", "--frames", "x"}, "unknown option --frames"},
        {{"--fps=60", "--raw="}, "--raw needs a non-empty value"},
        {{"--fps", "60", "x.raw"}, "unexpected argument x.raw"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const ToolRun run = run_render(c.args, dir.path);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("; try 'brondavo-render --help'"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
