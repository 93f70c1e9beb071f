// The capture at its default settings (1600x1200, 60 fps, CRF 18) in one
// pass, beside the two-pass method it replaced, over the same part of the
// show in the same run: that method scaled every frame to 1600x1200 itself,
// piped 5.76 MB a frame into an H.264 encode (x264 veryfast), kept the
// sound in a temporary file and joined the two in a second ffmpeg run.
// A figure is show seconds captured per second of wall time (3 or more:
// three times faster than real time). BRONDAVO_CAPTURE_SECONDS sets the
// part's length (default 30; 139 is the whole show).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/tools/tool_process.h"
#include "music/music_offline.h"
#include "tools/common/headless_show.h"
#include "tools/common/scale.h"
#include "tools/common/show_times.h"

// Times two ways of making an MP4 from the same opening stretch of the show, each as one manually
// timed iteration. The one-pass benchmark hands everything to a child process and waits for it.
// The two-pass benchmark renders pictures and sound in this process, feeds the pictures to an
// ffmpeg child through a pipe while the sound goes to a file, then starts a second ffmpeg on both
// results. Both take their length from the same function and end in the same report, so their
// figures compare directly. Processes start through one helper, whose pid goes to the check that
// the program finished well.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int fps = 60;
constexpr int rate = 44100;

// Unset, unparsable, zero and negative settings all give 30, since atof returns 0 for text that is
// not a number.
double part_seconds()
{
    const char* s = std::getenv("BRONDAVO_CAPTURE_SECONDS");
    return s && std::atof(s) > 0 ? std::atof(s) : 30;
}

// Starts a program, its standard input `input` (or none), output silenced.
pid_t spawn(const std::vector<std::string>& args, int input)
{
    // The pointers lead into the strings of args, which therefore have to outlive the spawn call.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 0 does not inherit close-on-exec, so the child keeps its input
    // while the pipe's original descriptors close in it.
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // The pid is unspecified after a failed spawn, so it is set back to -1, which callers can
    // test.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A 30-second part captured in 10 seconds of wall time reports 3.
void report(benchmark::State& state, double seconds)
{
    state.counters["show_seconds_per_second"] = part_seconds() / seconds;
    state.SetIterationTime(seconds);
}

void BM_capture_one_pass(benchmark::State& state, const char* preset)
{
    for (auto _ : state) {
        Scratch scratch("capture-bench");
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> args = {BRONDAVO_BINARY_DIR "/brondavo-capture", "--pack",
                                         BRONDAVO_BINARY_DIR "/brondavo.dat",     "--module",
                                         BRONDAVO_BINARY_DIR "/brondavo.xm",      "--to",
                                         std::to_string(part_seconds()),          "--out",
                                         (scratch.dir / "one.mp4").string()};
        // With a null preset the option is left out and the tool uses its own default.
        if (preset) args.insert(args.end(), {"--preset", preset});
        if (!finished(spawn(args, -1))) {
            state.SkipWithError("brondavo-capture failed");
            return;
        }
        report(state, since(start));
        state.counters["megabytes"] = static_cast<double>(fs::file_size(scratch.dir / "one.mp4")) / 1e6;
    }
}

void BM_capture_two_pass_full_size_pipe(benchmark::State& state)
{
    // Set only after a start-up that worked, so the headless show is not started again if the
    // benchmark function is entered more than once.
    static bool started = false;
    std::string error;
    if (!started && !start_headless_show(BRONDAVO_BINARY_DIR "/brondavo.dat", 32, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    started = true;
    // A fractional length is cut down to whole frames: 30 s gives 1800, and 0.99 s gives 59.
    const std::int64_t frames = static_cast<std::int64_t>(part_seconds() * fps);
    const ScaleMap map = make_scale_map(1600, 1200);
    std::vector<std::uint8_t> picture(1600 * 1200 * 3);
    static std::uint8_t rgb[rgb_frame_bytes];
    // Room for one second of stereo; a frame needs only 735 sample pairs of it.
    static std::int16_t audio[rate * 2];
    for (auto _ : state) {
        Scratch scratch("capture-bench");
        const std::string video = (scratch.dir / "video.mp4").string(),
                          sound = (scratch.dir / "sound.raw").string();
        const auto start = std::chrono::steady_clock::now();
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0 || !music_offline_open(BRONDAVO_BINARY_DIR "/brondavo.xm", rate)) {
            state.SkipWithError("cannot start");
            return;
        }
        const pid_t encoder =
            spawn({"ffmpeg",      "-nostdin",  "-y",         "-f",       "rawvideo", "-pix_fmt",  "rgb24",
                   "-video_size", "1600x1200", "-framerate", "60",       "-i",       "pipe:0",    "-an",
                   "-c:v",        "libx264",   "-preset",    "veryfast", "-tune",    "animation", "-crf",
                   "18",          "-pix_fmt",  "yuv420p",    "-f",       "mp4",      video},
                  fds[0]);
        // The encoder must hold the only read end. With a copy open here, a write after the
        // encoder's death would block on the full pipe instead of failing.
        close(fds[0]);
        std::FILE* sound_file = std::fopen(sound.c_str(), "wb");
        bool ok = encoder > 0 && sound_file;
        for (std::int64_t k = 0; ok && k < frames; ++k) {
            render_frame_rgb(frame_time(k, fps), 32, rgb);
            // The difference of two running totals, so rounding never accumulates. At these rates
            // each frame gets exactly 735; at a rate that does not divide evenly the counts would
            // vary by one and still add up.
            const int samples = static_cast<int>((k + 1) * rate / fps - k * rate / fps);
            music_offline_render(audio, samples);
            scale_picture(map, rgb, picture.data());
            // A short write counts as failure and ends the loop. One sound item is 4 bytes: a
            // 16-bit left and right sample.
            ok = write(fds[1], picture.data(), picture.size()) == static_cast<ssize_t>(picture.size()) &&
                 std::fwrite(audio, 4, static_cast<std::size_t>(samples), sound_file) ==
                     static_cast<std::size_t>(samples);
        }
        // Closing the write end is what tells the encoder its input is over, so it has to come
        // before waiting for it to finish.
        close(fds[1]);
        music_offline_close();
        // Closing also flushes the buffered sound, which the second ffmpeg run reads from the
        // file.
        if (sound_file) std::fclose(sound_file);
        // The call stands left of the && so that the encoder is waited for even when a frame
        // failed.
        ok = finished(encoder) && ok;
        // Raw sound has no header, so format, rate and channel count are given here and must match
        // what was rendered. The video stream is copied, not encoded again.
        ok = ok && finished(spawn({"ffmpeg",     "-nostdin",
                                   "-y",         "-i",
                                   video,        "-f",
                                   "s16le",      "-ar",
                                   "44100",      "-ac",
                                   "2",          "-i",
                                   sound,        "-map",
                                   "0:v:0",      "-map",
                                   "1:a:0",      "-c:v",
                                   "copy",       "-c:a",
                                   "aac",        "-b:a",
                                   "192k",       "-movflags",
                                   "+faststart", "-movie_timescale",
                                   "44100",      (scratch.dir / "two.mp4").string()},
                                  -1));
        if (!ok) {
            state.SkipWithError("the two-pass capture failed");
            return;
        }
        // The time is taken before the file size is read, so that lookup is not counted.
        report(state, since(start));
        state.counters["megabytes"] = static_cast<double>(fs::file_size(scratch.dir / "two.mp4")) / 1e6;
    }
}

}  // namespace

BENCHMARK(BM_capture_two_pass_full_size_pipe)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_capture_one_pass, default_superfast, nullptr)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_capture_one_pass, veryfast, "veryfast")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_capture_one_pass, ultrafast, "ultrafast")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
