// brondavo-capture: a short clip through ffmpeg, checked with ffprobe, and
// the PNG + WAV fallback checked against the renderer and the music itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "music/music_offline.h"
#include "tests/tools/support/tool_run.h"
#include "tools/common/show_times.h"

namespace {

namespace fs = std::filesystem;

// The data files are the build's; the tools get them by path.
std::vector<std::string> data_args()
{
    return {"--pack", in_build("brondavo.dat"), "--module", in_build("brondavo.xm")};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool have_program(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((fs::path(dir.empty() ? "." : dir) / name).c_str(), X_OK) == 0) return true;
    return false;
}

// key=value lines of ffprobe's default writer.
std::map<std::string, std::string> probe(const fs::path& cwd, const std::string& file, const char* stream,
                                         const char* entries, bool count_frames)
{
    std::vector<std::string> args = {"-v",
                                     "error",
                                     "-select_streams",
                                     stream,
                                     "-show_entries",
                                     std::string("stream=") + entries,
                                     "-of",
                                     "default=noprint_wrappers=1"};
    if (count_frames) args.push_back("-count_frames");
    args.push_back(file);
    const ToolRun run = run_program("ffprobe", args, cwd);
    std::map<std::string, std::string> values;
    std::stringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

bool is_mp4_bytes(const std::string& bytes)
{
    return bytes.size() > 1000 && bytes.compare(4, 4, "ftyp") == 0;
}

class CaptureTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(in_build("brondavo.dat"))) << "the build makes brondavo.dat";
        ASSERT_TRUE(fs::exists(in_build("brondavo.xm"))) << "the build makes brondavo.xm";
    }
    TempDir dir{"capture-test"};
};

TEST_F(CaptureTool, ShortClipThroughFfmpegHasItsFramesAndSamples)
{
    if (!have_program("ffmpeg") || !have_program("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    const ToolRun run =
        run_program(in_build("brondavo-capture"),
                    data_args() + std::vector<std::string>{"--fps", "30", "--to", "2.02", "--size", "640x480",
                                                           "--out", "clip.mp4"},
                    dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "a progress bar only on a terminal";
    EXPECT_TRUE(fs::exists(dir.path / "clip.mp4"));
    EXPECT_EQ(directory_names(dir.path), (std::vector<std::string>{"clip.mp4", "run.err", "run.out"}));

    auto video =
        probe(dir.path, "clip.mp4", "v:0", "codec_name,width,height,r_frame_rate,nb_read_frames", true);
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["width"], "640");
    EXPECT_EQ(video["height"], "480");
    EXPECT_EQ(video["r_frame_rate"], "30/1");
    EXPECT_EQ(video["nb_read_frames"], "61");  // frames 0 to 60 start before 2.02 s

    // The sound lasts exactly as long as the 61 frames, 61 / 30 s at 44,100 Hz
    // (not a whole number of milliseconds): the AAC track's length in samples.
    auto audio = probe(dir.path, "clip.mp4", "a:0", "codec_name,sample_rate,channels,duration_ts", false);
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], "44100");
    EXPECT_EQ(audio["channels"], "2");
    EXPECT_EQ(audio["duration_ts"], "89670");
}

// One pass through ffmpeg, lossless (--crf 0) so the picture can be read
// back exactly: every show pixel is an exact 5x6 block of the frame's
// luma, the same colour always the same value, and the sound lasts exactly
// as long as the frames.
TEST_F(CaptureTool, ShortRangeHasExactBlocksAndSoundInStep)
{
    if (!have_program("ffmpeg") || !have_program("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    const ToolRun run =
        run_program(in_build("brondavo-capture"),
                    data_args() + std::vector<std::string>{"--fps", "10", "--from", "1", "--to", "2", "--crf",
                                                           "0", "--out", "clip.mp4"},
                    dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    auto video = probe(dir.path, "clip.mp4", "v:0", "width,height,nb_read_frames,start_time", true);
    auto audio = probe(dir.path, "clip.mp4", "a:0", "duration_ts,start_time", false);
    EXPECT_EQ(video["width"], "1600");
    EXPECT_EQ(video["height"], "1200");
    EXPECT_EQ(video["nb_read_frames"], "10");
    EXPECT_EQ(audio["duration_ts"], "44100");  // ten frames of a tenth of a second
    EXPECT_EQ(video["start_time"], audio["start_time"]);

    const ToolRun decode = run_program(
        "ffmpeg",
        {"-v", "error", "-i", "clip.mp4", "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "gray", "luma.raw"},
        dir.path);
    ASSERT_EQ(decode.status, 0) << decode.err;
    const std::string luma = slurp(dir.path / "luma.raw");
    ASSERT_EQ(luma.size(), 10u * 1600 * 1200);
    const ToolRun render = run_program(in_build("brondavo-render"),
                                       {"--pack", in_build("brondavo.dat"), "--fps", "10", "--from", "1",
                                        "--to", "2", "--raw", "frames.raw"},
                                       dir.path);
    ASSERT_EQ(render.status, 0) << render.err;
    const std::string rgb = slurp(dir.path / "frames.raw");
    ASSERT_EQ(rgb.size(), 10u * 192000);
    std::map<std::uint32_t, std::uint8_t> luma_of_colour;
    int distinct_blocks = 0;
    for (int f = 0; f < 10; ++f)
        for (int sy = 0; sy < 200; ++sy)
            for (int sx = 0; sx < 320; ++sx) {
                const std::size_t frame = static_cast<std::size_t>(f) * 1600 * 1200;
                const auto value = static_cast<std::uint8_t>(luma[frame + (sy * 6) * 1600 + sx * 5]);
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 5; ++x)
                        ASSERT_EQ(static_cast<std::uint8_t>(luma[frame + (sy * 6 + y) * 1600 + sx * 5 + x]),
                                  value)
                            << "frame " << f << ", pixel " << sx << "," << sy;
                const std::size_t at = (static_cast<std::size_t>(f) * 64000 + sy * 320 + sx) * 3;
                const std::uint32_t colour = static_cast<std::uint8_t>(rgb[at]) << 16 |
                                             static_cast<std::uint8_t>(rgb[at + 1]) << 8 |
                                             static_cast<std::uint8_t>(rgb[at + 2]);
                const auto [known, fresh] = luma_of_colour.emplace(colour, value);
                ASSERT_EQ(known->second, value) << "colour " << std::hex << colour;
                distinct_blocks += fresh;
            }
    EXPECT_GT(distinct_blocks, 50) << "the frames hold a picture";
}

// The Y'CbCr codes of a colour under a matrix with red and blue weights kr
// and kb, in the limited (TV) range, rounded: what an exact encoder stores.
struct Codes {
    int y, cb, cr;
};
Codes limited_range_codes(const std::uint8_t* rgb, double kr, double kb)
{
    const double luma = kr * rgb[0] + (1 - kr - kb) * rgb[1] + kb * rgb[2];
    return {static_cast<int>(std::lround(16 + 219 * luma / 255)),
            static_cast<int>(std::lround(128 + 224 * (rgb[2] - luma) / (2 * (1 - kb)) / 255)),
            static_cast<int>(std::lround(128 + 224 * (rgb[0] - luma) / (2 * (1 - kr)) / 255))};
}

// A colour back from its codes under the same matrix, as a player decodes it.
std::array<int, 3> decoded_colour(Codes c, double kr, double kb)
{
    const double y = (c.y - 16) * 255.0 / 219, cb = (c.cb - 128) * 255.0 / 224,
                 cr = (c.cr - 128) * 255.0 / 224;
    const double r = y + 2 * (1 - kr) * cr, b = y + 2 * (1 - kb) * cb,
                 g = (y - kr * r - kb * b) / (1 - kr - kb);
    auto clamp = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return {clamp(r), clamp(g), clamp(b)};
}

constexpr double bt709_kr = 0.2126, bt709_kb = 0.0722, bt601_kr = 0.299, bt601_kb = 0.114;

// The video says what it holds: BT.709 in the TV range, sRGB's primaries
// and transfer; and holds that, losslessly encoded: every Y'CbCr code the
// BT.709 code of the show's colour there (to the nearest code), so that a
// flat area decodes under the tagged matrix to its colour as drawn (to the
// codes' own rounding), where BT.601's matrix, what the capture used to
// encode untagged, shifts it.
TEST_F(CaptureTool, TheColoursAreBt709AsTagged)
{
    if (!have_program("ffmpeg") || !have_program("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    const ToolRun run =
        run_program(in_build("brondavo-capture"),
                    data_args() + std::vector<std::string>{"--fps", "10", "--from", "95", "--to", "95.1",
                                                           "--crf", "0", "--out", "clip.mp4"},
                    dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    auto tags = probe(dir.path, "clip.mp4", "v:0",
                      "pix_fmt,color_space,color_range,color_primaries,color_transfer", false);
    EXPECT_EQ(tags["pix_fmt"], "yuv420p");
    EXPECT_EQ(tags["color_space"], "bt709");
    EXPECT_EQ(tags["color_range"], "tv");
    EXPECT_EQ(tags["color_primaries"], "bt709");
    EXPECT_EQ(tags["color_transfer"], "iec61966-2-1");

    const ToolRun decode = run_program(
        "ffmpeg", {"-v", "error", "-i", "clip.mp4", "-f", "rawvideo", "-pix_fmt", "yuv420p", "clip.yuv"},
        dir.path);
    ASSERT_EQ(decode.status, 0) << decode.err;
    const std::string yuv = slurp(dir.path / "clip.yuv");
    constexpr int w = 1600, h = 1200;
    ASSERT_EQ(yuv.size(), static_cast<std::size_t>(w * h * 3 / 2));
    const ToolRun render = run_program(in_build("brondavo-render"),
                                       {"--pack", in_build("brondavo.dat"), "--fps", "10", "--from", "95",
                                        "--to", "95.1", "--raw", "frame.raw"},
                                       dir.path);
    ASSERT_EQ(render.status, 0) << render.err;
    const std::string raw = slurp(dir.path / "frame.raw");
    ASSERT_EQ(raw.size(), 192000u);
    auto source = [&](int x, int y) {  // the show's pixel under the video's pixel x, y
        return reinterpret_cast<const std::uint8_t*>(raw.data()) + ((y / 6) * 320 + x / 5) * 3;
    };
    auto code = [&](std::size_t at) { return static_cast<int>(static_cast<std::uint8_t>(yuv[at])); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_LE(std::abs(code(static_cast<std::size_t>(y) * w + x) -
                               limited_range_codes(source(x, y), bt709_kr, bt709_kb).y),
                      1)
                << x << "," << y;
    // Chroma, at the sites whose 2x2 pixels lie in one show pixel's block.
    int flat_sites = 0, max_error = 0, max_error_as_601 = 0;
    for (int j = 0; j < h / 2; ++j)
        for (int i = 0; i < w / 2; ++i) {
            if ((2 * i) / 5 != (2 * i + 1) / 5 || (2 * j) / 6 != (2 * j + 1) / 6) continue;
            const std::uint8_t* colour = source(2 * i, 2 * j);
            const std::size_t site = static_cast<std::size_t>(j) * (w / 2) + i;
            const Codes stored{code(static_cast<std::size_t>(2 * j) * w + 2 * i), code(w * h + site),
                               code(w * h + w * h / 4 + site)};
            const Codes exact = limited_range_codes(colour, bt709_kr, bt709_kb);
            ASSERT_LE(std::abs(stored.cb - exact.cb), 1) << 2 * i << "," << 2 * j;
            ASSERT_LE(std::abs(stored.cr - exact.cr), 1) << 2 * i << "," << 2 * j;
            const std::array<int, 3> as_709 = decoded_colour(stored, bt709_kr, bt709_kb),
                                     as_601 = decoded_colour(stored, bt601_kr, bt601_kb);
            for (int c = 0; c < 3; ++c) {
                max_error = std::max(max_error, std::abs(as_709[c] - colour[c]));
                max_error_as_601 = std::max(max_error_as_601, std::abs(as_601[c] - colour[c]));
            }
            ++flat_sites;
        }
    EXPECT_GT(flat_sites, 100000);
    // Eight-bit codes in the TV range round a colour by up to 2 on its way
    // back; the wrong matrix shifts it by far more.
    EXPECT_LE(max_error, 2);
    EXPECT_GT(max_error_as_601, 10);
}

TEST_F(CaptureTool, FallbackWritesScaledFramesAndTheMusicSampleExact)
{
    // Frames 10 to 19 of a 10 fps clock: one second from 1 s on.
    const ToolRun run =
        run_program(in_build("brondavo-capture"),
                    data_args() + std::vector<std::string>{"--no-ffmpeg", "--fps", "10", "--from", "1",
                                                           "--to", "2", "--out", "clip.mp4"},
                    dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path frames = dir.path / "clip-frames";
    EXPECT_TRUE(run.out.rfind("ffmpeg ", 0) == 0) << run.out;
    EXPECT_NE(run.out.find("clip-frames/frame_%06d.png"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("clip-frames/audio.wav"), std::string::npos) << run.out;
    for (int f = 0; f < 10; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", f);
        EXPECT_TRUE(fs::exists(frames / name)) << name;
    }
    EXPECT_FALSE(fs::exists(frames / "frame_000010.png"));

    // The first frame is the renderer's frame 10 of the same clock, every
    // pixel a crisp 5x6 block.
    const std::int32_t t10 = frame_time(10, 10);
    const ToolRun render =
        run_program(in_build("brondavo-render"),
                    {"--pack", in_build("brondavo.dat"), "--fps", "10", "--from", std::to_string(t10) + "T",
                     "--to", std::to_string(t10 + 1) + "T", "--raw", "frame.raw"},
                    dir.path);
    ASSERT_EQ(render.status, 0) << render.err;
    const std::string small = slurp(dir.path / "frame.raw");
    ASSERT_EQ(small.size(), 192000u);
    int w = 0, h = 0;
    const Bytes big = read_png_rgb(frames / "frame_000000.png", &w, &h);
    ASSERT_EQ(w, 1600);
    ASSERT_EQ(h, 1200);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(
                    big[(static_cast<std::size_t>(y) * 1600 + x) * 3 + c],
                    static_cast<std::uint8_t>(small[static_cast<std::size_t>((y / 6) * 320 + x / 5) * 3 + c]))
                    << "x " << x << " y " << y;

    // The WAV is exactly one second of the music from 1 s on, as one
    // uninterrupted offline mix plays it.
    const std::string wav = slurp(frames / "audio.wav");
    ASSERT_EQ(wav.size(), 44u + 44100u * 4u);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(wav.compare(36, 4, "data"), 0);
    ASSERT_TRUE(music_offline_open(in_build("brondavo.xm").c_str(), 44100));
    std::vector<std::int16_t> mix(88200 * 2);
    music_offline_render(mix.data(), 88200);
    music_offline_close();
    EXPECT_EQ(std::memcmp(wav.data() + 44, mix.data() + 44100 * 2, 44100 * 4), 0);
    EXPECT_TRUE(std::any_of(mix.begin() + 88200, mix.end(), [](std::int16_t s) { return s != 0; }))
        << "the music is not silent in its second second";
}

// Near the end the closing scene lowers music_volume frame by frame, and the
// capture's sound follows it: from 131 s to 132 s the volume falls from
// about 93 % to 80 %, so the sound is that much quieter than the same second
// mixed at full volume. Slow: 1,310 frames are drawn first.
class CaptureToolSlow : public CaptureTool {};

TEST_F(CaptureToolSlow, TheClosingFadeReachesTheSound)
{
    const ToolRun run = run_program(
        in_build("brondavo-capture"),
        data_args() + std::vector<std::string>{"--no-ffmpeg", "--fps", "10", "--from", "131", "--to", "132",
                                               "--size", "320x240", "--out", "end.mp4"},
        dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string wav = slurp(dir.path / "end-frames" / "audio.wav");
    ASSERT_EQ(wav.size(), 44u + 44100u * 4u);
    ASSERT_TRUE(music_offline_open(in_build("brondavo.xm").c_str(), 44100));
    std::vector<std::int16_t> mix(132 * 44100 * 2);
    music_offline_render(mix.data(), 132 * 44100);
    music_offline_close();
    double captured = 0, full = 0;
    for (int i = 0; i < 44100 * 2; ++i) {
        std::int16_t s = 0;
        std::memcpy(&s, wav.data() + 44 + 2 * i, 2);
        captured += double(s) * s;
        full += double(mix[131 * 44100 * 2 + i]) * mix[131 * 44100 * 2 + i];
    }
    ASSERT_GT(full, 0) << "the music is silent at 131 s";
    const double ratio = std::sqrt(captured / full);
    EXPECT_GT(ratio, 0.75);
    EXPECT_LT(ratio, 0.95);
}

// Without ffmpeg and without a named video the frames and the sound go into
// brondavo-frames/, with the command that joins them.
TEST_F(CaptureTool, WithoutFfmpegOnThePathAndNoOutputNamedItFallsBack)
{
    char path_entry[] = "PATH=/nonexistent";
    char* env[] = {path_entry, nullptr};
    const ToolRun run =
        run_program(in_build("brondavo-capture"),
                    data_args() + std::vector<std::string>{"--fps", "2", "--to", "1", "--size", "320x240"},
                    dir.path, env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ffmpeg is not installed"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path / "brondavo.mp4"));
    EXPECT_TRUE(fs::exists(dir.path / "brondavo-frames" / "frame_000001.png"));
    EXPECT_EQ(fs::file_size(dir.path / "brondavo-frames" / "audio.wav"), 44u + 44100u * 4u);
    EXPECT_NE(run.out.find(" brondavo.mp4\n"), std::string::npos) << run.out;
    // A second capture will not mix its frames with these.
    const ToolRun again = run_program(in_build("brondavo-capture"),
                                      data_args() + std::vector<std::string>{"--no-ffmpeg"}, dir.path);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("already holds a capture"), std::string::npos) << again.err;
}

// A named video without ffmpeg: one line saying what to install and what
// --no-ffmpeg does, status 1, and nothing made, whatever the output is; a
// FIFO's reader is let go with an end of file rather than left waiting.
TEST_F(CaptureTool, WithoutFfmpegANamedVideoIsOneLineAndNothingMade)
{
    char path_entry[] = "PATH=/nonexistent";
    char* env[] = {path_entry, nullptr};
    std::ofstream(dir.path / "old.mp4") << "old";
    for (const char* own : {"run.out", "run.err"}) std::ofstream(dir.path / own) << "";
    ASSERT_EQ(mkfifo((dir.path / "fifo.mp4").c_str(), 0600), 0);
    for (const char* out : {"new.mp4", "old.mp4", "-", "fifo.mp4"}) {
        SCOPED_TRACE(out);
        // The FIFO's reader, blocked in its open until a writer comes.
        std::atomic<pid_t> reader_thread{0};
        std::atomic<bool> reader_done{false};
        std::thread reader;
        if (std::string(out) == "fifo.mp4") {
            reader = std::thread([&] {
                reader_thread = gettid();
                const int fd = open((dir.path / "fifo.mp4").c_str(), O_RDONLY | O_CLOEXEC);
                char byte;
                if (fd >= 0) {
                    EXPECT_EQ(read(fd, &byte, 1), 0) << "an end of file, no bytes";
                    close(fd);
                }
                reader_done = true;
            });
            const std::string syscall = "/proc/self/task/";
            while (reader_thread == 0 ||
                   slurp(syscall + std::to_string(reader_thread) + "/syscall").rfind("257 ", 0) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::vector<std::string> before = directory_names(dir.path);
        const ToolRun run = run_program(
            in_build("brondavo-capture"),
            data_args() + std::vector<std::string>{"--fps", "2", "--to", "1", "--out", out}, dir.path, env);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("ffmpeg is not installed"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--no-ffmpeg"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(directory_names(dir.path), before);
        EXPECT_EQ(slurp(dir.path / "old.mp4"), "old");
        if (reader.joinable()) {
            for (int i = 0; i < 2000 && !reader_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(reader_done) << "the FIFO's reader is still waiting";
            if (!reader_done) close(open((dir.path / "fifo.mp4").c_str(), O_WRONLY | O_NONBLOCK));
            reader.join();
        }
    }
}

// A fake ffmpeg first on PATH: `body`, run by sh with the real ffmpeg as
// $REAL_FFMPEG, in the test's directory.
struct FakeFfmpeg {
    FakeFfmpeg(const fs::path& dir, const std::string& body)
    {
        fs::create_directory(dir / "bin");
        std::ofstream(dir / "bin" / "ffmpeg") << "#!/bin/sh\n" << body;
        fs::permissions(dir / "bin" / "ffmpeg", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        strings = {"PATH=" + (dir / "bin").string() + ":" + (path ? path : ""),
                   "REAL_FFMPEG=" + real_ffmpeg()};
        for (std::string& s : strings) env.push_back(s.data());
        env.push_back(nullptr);
    }
    static std::string real_ffmpeg()
    {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path ? path : "");
        for (std::string d; std::getline(dirs, d, ':');)
            if (access((fs::path(d) / "ffmpeg").c_str(), X_OK) == 0) return (fs::path(d) / "ffmpeg").string();
        return "ffmpeg";
    }
    std::vector<std::string> strings;
    std::vector<char*> env;
};

// ffmpeg is handed the video as a descriptor, never by a name it would open
// again: in a shared directory a watcher can swap any name for a link to a
// file the caller may write, here the link planted over the output's name
// while ffmpeg runs. A file goes to ffmpeg's own descriptor 5 (its /proc
// entry, for the MP4 muxer to seek and read back), a stream to pipe:5.
TEST_F(CaptureTool, FfmpegIsGivenTheVideoAsADescriptorNeverAsAPath)
{
    if (!have_program("ffmpeg") || !have_program("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    std::ofstream(dir.path / "victim") << "secret";
    fs::permissions(dir.path / "victim", fs::perms::owner_read | fs::perms::owner_write);
    const FakeFfmpeg fake(dir.path,
                          "printf '%s\\n' \"$@\" > argv\n"
                          "for fd in /proc/$$/fd/*; do echo \"${fd##*/} $(readlink \"$fd\")\"; done > fds\n"
                          "ln -s victim clip.mp4\n"
                          "exec \"$REAL_FFMPEG\" \"$@\"\n");
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "standard output" : "a file");
        fs::remove(dir.path / "clip.mp4");
        const ToolRun run =
            run_program(in_build("brondavo-capture"),
                        data_args() + std::vector<std::string>{"--fps", "10", "--to", "0.5", "--size",
                                                               "320x200", "--out", stream ? "-" : "clip.mp4"},
                        dir.path, const_cast<char**>(fake.env.data()));
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> argv;
        std::stringstream words(slurp(dir.path / "argv"));
        for (std::string w; std::getline(words, w);) argv.push_back(w);
        ASSERT_FALSE(argv.empty());
        EXPECT_EQ(argv.back(), stream ? "pipe:5" : "file:/proc/self/fd/5");
        for (const std::string& w : argv) {
            EXPECT_EQ(w.find(dir.path.string()), std::string::npos) << w;
            EXPECT_EQ(w.find("clip.mp4"), std::string::npos) << w;
        }
        std::map<std::string, std::string> fds;
        std::stringstream lines(slurp(dir.path / "fds"));
        for (std::string line; std::getline(lines, line);)
            fds[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
        EXPECT_EQ(fds["3"].rfind("pipe:", 0), 0u) << fds["3"];
        EXPECT_EQ(fds["4"].rfind("pipe:", 0), 0u) << fds["4"];
        if (stream) {
            EXPECT_EQ(fds["5"], (dir.path / "run.out").string());
            EXPECT_TRUE(is_mp4_bytes(run.out));
        } else {
            // The run's unnamed temporary beside the output.
            EXPECT_EQ(fds["5"].rfind(dir.path.string() + "/#", 0), 0u) << fds["5"];
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path / "clip.mp4")));
            EXPECT_TRUE(is_mp4_bytes(slurp(dir.path / "clip.mp4")));
        }
        EXPECT_EQ(slurp(dir.path / "victim"), "secret");
    }
}

// ffmpeg's failures are one line of the capture's own: a full disk (here a
// file size limit, its signal ignored, so that ffmpeg's writes fail with
// EFBIG) names the output and the reason; another failure says what ffmpeg
// said first; an ffmpeg killed says so. The old video stays as it was.
TEST_F(CaptureTool, FfmpegsFailureIsOneLineOfTheCapturesOwn)
{
    if (!have_program("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    struct Case {
        const char* label;
        const char* fake;  // the fake ffmpeg's body, or nullptr for the real one
        const char* says;
    };
    const Case cases[] = {
        {"full disk", nullptr, "brondavo-capture: cannot write out.mp4: File too large\n"},
        {"ffmpeg fails",
         "echo '[libx264 @ 0x55d0c0ffee00] broken encoder' >&2\n"
         "echo 'Error initializing output stream 0:0 -- Error while opening encoder' >&2\n"
         "exit 1\n",
         "brondavo-capture: ffmpeg could not encode the capture: broken encoder\n"},
        {"ffmpeg killed", "kill -9 $$\n", "brondavo-capture: ffmpeg was ended by signal 9 (Killed)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir run_dir("capture-test");
        std::ofstream(run_dir.path / "out.mp4") << "old";
        const std::vector<std::string> before = directory_names(run_dir.path);
        std::vector<std::string> args = {"-c", "trap '' XFSZ; ulimit -f 200; exec \"$@\"", "sh",
                                         in_build("brondavo-capture")};
        args = args + data_args() + std::vector<std::string>{"--fps", "10", "--to", "20", "--out", "out.mp4"};
        const ToolRun run = c.fake
                                ? run_program("sh", args, run_dir.path,
                                              const_cast<char**>(FakeFfmpeg(run_dir.path, c.fake).env.data()))
                                : run_program("sh", args, run_dir.path);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.says);
        EXPECT_EQ(slurp(run_dir.path / "out.mp4"), "old");
        std::vector<std::string> after = directory_names(run_dir.path);
        after.erase(std::remove(after.begin(), after.end(), "bin"), after.end());
        for (const char* own : {"run.err", "run.out"})
            after.erase(std::remove(after.begin(), after.end(), own), after.end());
        EXPECT_EQ(after, before);
    }
}

// A reader that leaves (as `head` does) ends the capture as it ends any Unix
// tool: by SIGPIPE, quietly, nothing left behind; ffmpeg's complaints about
// the broken pipe are not the capture's to pass on.
TEST_F(CaptureTool, AReaderThatLeavesEndsItQuietly)
{
    if (!have_program("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "standard output");
        TempDir run_dir("capture-test");
        int fds[2] = {-1, -1};
        std::thread opener;
        if (fifo) {
            ASSERT_EQ(mkfifo((run_dir.path / "out.mp4").c_str(), 0600), 0);
            opener =
                std::thread([&] { fds[0] = open((run_dir.path / "out.mp4").c_str(), O_RDONLY | O_CLOEXEC); });
        } else {
            ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);  // the tool must hold no read end of its own
        }
        const pid_t pid =
            start_program(in_build("brondavo-capture"),
                          data_args() + std::vector<std::string>{"--fps", "30", "--size", "320x200", "--out",
                                                                 fifo ? "out.mp4" : "-"},
                          run_dir.path, fifo ? -1 : fds[1]);
        ASSERT_GT(pid, 0);
        if (fifo) {
            opener.join();
        } else {
            close(fds[1]);
        }
        ASSERT_GE(fds[0], 0);
        char buffer[65536];
        std::size_t got = 0;
        while (got < 200000) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        close(fds[0]);
        EXPECT_GE(got, 200000u);
        EXPECT_EQ(wait_program(pid), 128 + SIGPIPE);
        EXPECT_EQ(slurp(run_dir.path / "run.err"), "");
        const std::vector<std::string> left = fifo ? std::vector<std::string>{"out.mp4", "run.err", "run.out"}
                                                   : std::vector<std::string>{"run.err"};
        EXPECT_EQ(directory_names(run_dir.path), left);
    }
}

// The processes whose parent is `parent`.
std::vector<pid_t> children_of(pid_t parent)
{
    std::vector<pid_t> children;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = slurp(e.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::stringstream fields(stat.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// A capture killed (SIGKILL, which it cannot catch) takes its ffmpeg with
// it: the encoder dies by the same signal at once rather than finishing its
// hidden temporary as an orphan, and nothing is left. This test adopts the
// orphans (a child subreaper) to see how ffmpeg ended.
TEST_F(CaptureTool, AKilledCaptureLeavesNoEncoderRunning)
{
    if (!have_program("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::ofstream(dir.path / "out.mp4") << "old";
    const std::vector<std::string> before = directory_names(dir.path);
    const pid_t pid = start_program(
        in_build("brondavo-capture"),
        data_args() + std::vector<std::string>{"--fps", "60", "--preset", "veryslow", "--out", "out.mp4"},
        dir.path);
    ASSERT_GT(pid, 0);
    pid_t encoder = 0;
    for (int i = 0; i < 4000 && encoder == 0; ++i) {
        const std::vector<pid_t> children = children_of(pid);
        if (!children.empty()) encoder = children[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(encoder, 0) << "no ffmpeg started";
    // Under way: ffmpeg has written some of the video.
    const std::string video = "/proc/" + std::to_string(encoder) + "/fd/5";
    struct stat st {};
    for (int i = 0; i < 4000 && !(stat(video.c_str(), &st) == 0 && st.st_size > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(st.st_size, 0);
    kill(pid, SIGKILL);
    EXPECT_EQ(wait_program(pid), 128 + SIGKILL);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 2000 && ended == 0; ++i) {
        ended = waitpid(encoder, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(ended, encoder) << "ffmpeg runs on";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "ffmpeg ended by itself: " << status;
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    std::vector<std::string> after = directory_names(dir.path);
    after.erase(std::remove(after.begin(), after.end(), "run.err"), after.end());
    after.erase(std::remove(after.begin(), after.end(), "run.out"), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(slurp(dir.path / "out.mp4"), "old");
}

// One form of moment in both tools: seconds, minutes and seconds, or T, the
// same frames by any of them.
TEST_F(CaptureTool, TheTimeFormsNameTheSameFramesInBothTools)
{
    const std::string t10 = std::to_string(frame_time(10, 10)) + "T",
                      t12 = std::to_string(frame_time(12, 10)) + "T";
    std::string reference;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"1", "1.2"}, {"0:01", "0:01.2"}, {"0:00:01.0", "1.15"}, {t10, t12}, {t10, "1.2"}}) {
        SCOPED_TRACE(from + " to " + to);
        const ToolRun render = run_program(in_build("brondavo-render"),
                                           {"--pack", in_build("brondavo.dat"), "--fps", "10", "--from", from,
                                            "--to", to, "--raw", "frames.raw"},
                                           dir.path);
        ASSERT_EQ(render.status, 0) << render.err;
        const std::string raw = slurp(dir.path / "frames.raw");
        ASSERT_EQ(raw.size(), 2u * 192000);
        if (reference.empty()) reference = raw;
        EXPECT_TRUE(raw == reference);
    }
    const ToolRun capture = run_program(
        in_build("brondavo-capture"),
        data_args() + std::vector<std::string>{"--no-ffmpeg", "--fps", "10", "--from", t10, "--to", "0:01.2",
                                               "--size", "320x200", "--frames", "frames"},
        dir.path);
    ASSERT_EQ(capture.status, 0) << capture.err;
    EXPECT_EQ(directory_names(dir.path / "frames"),
              (std::vector<std::string>{"audio.wav", "frame_000000.png", "frame_000001.png"}));
    for (int f = 0; f < 2; ++f) {
        int w = 0, h = 0;
        const Bytes png =
            read_png_rgb(dir.path / "frames" / ("frame_00000" + std::to_string(f) + ".png"), &w, &h);
        ASSERT_EQ(png.size(), 192000u);
        EXPECT_EQ(std::memcmp(png.data(), reference.data() + f * 192000, 192000), 0) << f;
    }
}

// Without --pack and --module the data files are found as the show finds
// them: here in the current directory.
TEST_F(CaptureTool, WithoutDataOptionsItFindsTheDataAsTheShowDoes)
{
    fs::copy_file(in_build("brondavo.dat"), dir.path / "brondavo.dat");
    fs::copy_file(in_build("brondavo.xm"), dir.path / "brondavo.xm");
    const ToolRun run = run_program(
        in_build("brondavo-capture"),
        {"--no-ffmpeg", "--fps", "2", "--to", "1", "--size", "320x240", "--frames", "frames"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size(dir.path / "frames" / "audio.wav"), 44u + 44100u * 4u);
}

TEST_F(CaptureTool, BadArgumentsExitTwoWithAMessage)
{
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "241"}, "--fps"},
        {{"--from", "-1"}, "--from"},
        {{"--from", "3", "--to", "2"}, "--to must be after"},
        {{"--from", "500"}, "no frame"},
        {{"--size", "1601x1200"}, "--size"},
        {{"--size", "big"}, "--size"},
        {{"--depth", "8"}, "--depth"},
        {{"--out"}, "needs a value"},
        {{"--times", "x"}, "unknown option --times"},
        {{"--preset", "quick"}, "--preset"},
        {{"--crf", "52"}, "--crf"},
        {{"--from", "1:75"}, "--from must be seconds"},
        {{"--to", "655t"}, "--to must be seconds"},
    };
    for (const auto& [args, message] : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const ToolRun run = run_program(in_build("brondavo-capture"), args, dir.path);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_empty(dir.path / "run.out"));
}

}  // namespace
