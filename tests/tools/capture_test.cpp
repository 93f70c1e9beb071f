// brondavo-capture: a short clip through ffmpeg, checked with ffprobe, and
// the PNG + WAV fallback checked against the renderer and the music itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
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
    const ToolRun render = run_program(
        in_build("brondavo-render"),
        {"--pack", in_build("brondavo.dat"), "--fps", "10", "--from", "1", "--to", "2", "--raw",
         "frames.raw"},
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

TEST_F(CaptureTool, WithoutFfmpegOnThePathItFallsBack)
{
    char path_entry[] = "PATH=/nonexistent";
    char* env[] = {path_entry, nullptr};
    const ToolRun run =
        run_program(in_build("brondavo-capture"),
                    data_args() + std::vector<std::string>{"--fps", "2", "--to", "1", "--size", "320x240",
                                                           "--out", "short.mp4"},
                    dir.path, env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ffmpeg is not installed"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path / "short.mp4"));
    EXPECT_TRUE(fs::exists(dir.path / "short-frames" / "frame_000001.png"));
    EXPECT_EQ(fs::file_size(dir.path / "short-frames" / "audio.wav"), 44u + 44100u * 4u);
    // A second capture will not mix its frames with these.
    const ToolRun again =
        run_program(in_build("brondavo-capture"),
                    data_args() + std::vector<std::string>{"--no-ffmpeg", "--out", "short.mp4"}, dir.path);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("already holds a capture"), std::string::npos) << again.err;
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
        {{"--fps", "0"}, "--fps"},           {{"--fps", "241"}, "--fps"},
        {{"--from", "-1"}, "--from"},        {{"--from", "3", "--to", "2"}, "--to must be after"},
        {{"--from", "500"}, "no frame"},     {{"--size", "1601x1200"}, "--size"},
        {{"--size", "big"}, "--size"},       {{"--depth", "8"}, "--depth"},
        {{"--out"}, "needs a value"},        {{"--times", "x"}, "unknown option --times"},
        {{"--preset", "quick"}, "--preset"}, {{"--crf", "52"}, "--crf"},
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
