// brondavo-capture: the show as a video file, picture and music in sync.
//
// The capture is a clock that presents exactly N frames a second: frame k is
// drawn at the T the program's clock would read then (as brondavo-render
// --fps N) and covers audio samples floor(k * 44100 / N) up to
// floor((k + 1) * 44100 / N), so the fraction carries from frame to frame and
// sound and picture never drift. The music is mixed offline by the same
// player as live, after each frame's scene has had its say on music_volume.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "music/music_offline.h"
#include "tools/brondavo-capture/child_process.h"
#include "tools/brondavo-capture/progress.h"
#include "tools/brondavo-capture/scale.h"
#include "tools/brondavo-capture/wav_file.h"
#include "tools/brondavo-render/headless_show.h"
#include "tools/brondavo-render/png_file.h"
#include "tools/brondavo-render/show_times.h"
#include "tools/brondavo-render/tool_options.h"

namespace {

constexpr int mix_frequency = 44100;

const char usage_text[] =
    "usage: brondavo-capture [--out FILE] [--fps N] [--from S] [--to S] [--size WxH]\n"
    "                        [--pack FILE] [--module FILE] [--depth 32|24] [--no-ffmpeg] [--frames DIR]\n"
    "  --out FILE     the video (default brondavo.mp4): H.264 and AAC in MP4, made by ffmpeg\n"
    "  --fps N        frames a second, 1..240 (default 60)\n"
    "  --from S       start at S seconds into the show (default 0; earlier frames are still drawn)\n"
    "  --to S         end before S seconds (default the show's end, about 138.1)\n"
    "  --size WxH     picture size, even numbers (default 1600x1200: each pixel 5 wide and 6 high,\n"
    "                 the 4:3 shape of the monitors of the time, crisp)\n"
    "  --pack FILE    asset pack (default brondavo.dat in the current directory)\n"
    "  --module FILE  music module (default brondavo.xm in the current directory)\n"
    "  --depth D      present in 32 (default) or 24 bits per pixel\n"
    "  --no-ffmpeg    write PNG frames and a WAV file instead, and print the command joining them\n"
    "                 (also what happens when ffmpeg is not installed)\n"
    "  --frames DIR   where those go (default the output's name without .mp4, plus -frames)\n";

constexpr ToolUsage usage{"brondavo-capture", usage_text};

// Files that exist only while the capture is under way, and the encoder.
std::vector<std::string> partial_files;
ChildProcess encoder;
volatile std::sig_atomic_t stop_signal = 0;

void remove_partial_files()
{
    for (const std::string& path : partial_files) std::remove(path.c_str());
    partial_files.clear();
}

[[noreturn]] void fail(const std::string& message)
{
    if (encoder.pid > 0) {
        kill(encoder.pid, SIGTERM);
        finish_child(&encoder);
    }
    remove_partial_files();
    std::fprintf(stderr, "%sbrondavo-capture: %s\n", isatty(2) ? "\n" : "", message.c_str());
    std::exit(1);
}

void on_stop_signal(int number)
{
    stop_signal = number;
}

struct Options {
    std::string out = "brondavo.mp4";
    int fps = 60;
    double from = 0;
    double to = -1;
    int width = 1600;
    int height = 1200;
    const char* pack = nullptr;
    std::string module = "brondavo.xm";
    int depth = 32;
    bool no_ffmpeg = false;
    std::string frames_dir;
};

bool parse_seconds(const char* text, double* out)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != 0 || !std::isfinite(v) || v < 0 || v > 100000) return false;
    *out = v;
    return true;
}

Options parse_options(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        show_usage_if_asked(usage, name);
        if (name == "--no-ffmpeg") {
            o.no_ffmpeg = true;
            continue;
        }
        const bool known = name == "--out" || name == "--fps" || name == "--from" || name == "--to" ||
                           name == "--size" || name == "--pack" || name == "--module" || name == "--depth" ||
                           name == "--frames";
        if (!known) bad_arguments(usage, "unknown argument " + name);
        const char* value = option_value(usage, argc, argv, &i);
        std::int64_t number = 0;
        if (name == "--out") {
            o.out = value;
        } else if (name == "--fps") {
            if (!parse_integer(value, 1, 240, &number))
                bad_arguments(usage, "--fps must be a whole number from 1 to 240, not " + std::string(value));
            o.fps = static_cast<int>(number);
        } else if (name == "--from" || name == "--to") {
            if (!parse_seconds(value, name == "--from" ? &o.from : &o.to))
                bad_arguments(usage, name + " must be a number of seconds, not " + std::string(value));
        } else if (name == "--size") {
            const std::string s = value;
            const std::size_t x = s.find('x');
            std::int64_t w = 0, h = 0;
            if (x == std::string::npos || !parse_integer(s.substr(0, x), 320, 3840, &w) ||
                !parse_integer(s.substr(x + 1), 200, 2880, &h) || w % 2 || h % 2)
                bad_arguments(
                    usage,
                    "--size must be WxH with even W from 320 to 3840 and H from 200 to 2880, not " + s);
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (name == "--pack") {
            o.pack = value;
        } else if (name == "--module") {
            o.module = value;
        } else if (name == "--depth") {
            o.depth = depth_value(usage, value);
        } else {
            o.frames_dir = value;
        }
    }
    if (o.to >= 0 && o.to <= o.from) bad_arguments(usage, "--to must be after --from");
    if (o.frames_dir.empty()) {
        std::string stem = o.out;
        if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".mp4") == 0) stem.resize(stem.size() - 4);
        o.frames_dir = stem + "-frames";
    }
    return o;
}

std::int64_t sample_at(std::int64_t k, int fps)
{
    return k * mix_frequency / fps;
}

// For the printed command: quoted where a shell would split or expand.
std::string shell_word(const std::string& s)
{
    if (!s.empty() &&
        s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./%=:+,") ==
            std::string::npos)
        return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::vector<std::string> join_command(const std::string& ffmpeg, const Options& o, const std::string& frames,
                                      const std::string& audio, const std::string& out)
{
    return {ffmpeg,
            "-framerate",
            std::to_string(o.fps),
            "-i",
            frames,
            "-i",
            audio,
            "-map",
            "0:v:0",
            "-map",
            "1:a:0",
            "-c:v",
            "libx264",
            "-preset",
            "veryfast",
            "-tune",
            "animation",
            "-crf",
            "18",
            "-pix_fmt",
            "yuv420p",
            "-c:a",
            "aac",
            "-b:a",
            "192k",
            "-movflags",
            "+faststart",
            "-movie_timescale",
            "44100",
            out};
}

// The frames directory must not hold an earlier capture's frames: the
// joining command would take them for this one's.
void make_frames_directory(const std::string& path)
{
    if (mkdir(path.c_str(), 0777) == 0) return;
    struct stat st;
    if (errno != EEXIST || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        fail("cannot make the directory " + path + ": " + std::strerror(errno));
    if (stat((path + "/frame_000000.png").c_str(), &st) == 0 || stat((path + "/audio.wav").c_str(), &st) == 0)
        bad_arguments(usage, path + " already holds a capture; remove it or name another --frames directory");
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse_options(argc, argv);

    // Frame k is shown from k / fps seconds into the show until the next one.
    const std::int64_t show_frames = frame_range(o.fps, 0, show_end).end;
    const std::int64_t first = static_cast<std::int64_t>(std::ceil(o.from * o.fps - 1e-9));
    std::int64_t end = o.to < 0 ? show_frames : static_cast<std::int64_t>(std::ceil(o.to * o.fps - 1e-9));
    if (end > show_frames) end = show_frames;
    if (first >= end)
        bad_arguments(usage, "the show has no frame in that part (it lasts " +
                                 std::to_string(static_cast<double>(show_frames) / o.fps) + " s)");

    const std::string ffmpeg = o.no_ffmpeg ? "" : find_on_path("ffmpeg");
    const bool through_ffmpeg = !ffmpeg.empty();
    if (!through_ffmpeg) make_frames_directory(o.frames_dir);

    std::string error;
    if (!start_headless_show(o.pack, o.depth, &error)) fail(error);
    if (!music_offline_open(o.module.c_str(), mix_frequency)) fail("cannot play " + o.module);

    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);

    // With ffmpeg: the picture goes down a pipe into an H.264 track while
    // the music goes into a WAV beside it; a second run joins the two. The
    // result appears under its name only when it is complete.
    const std::string video_part = o.out + ".video.part";
    const std::string audio_part = through_ffmpeg ? o.out + ".audio.part" : o.frames_dir + "/audio.wav.part";
    const std::string final_part = o.out + ".part";
    if (through_ffmpeg) {
        partial_files = {video_part, audio_part, final_part};
        encoder = start_child({ffmpeg,        "-hide_banner",
                               "-loglevel",   "error",
                               "-nostdin",    "-y",
                               "-f",          "rawvideo",
                               "-pix_fmt",    "rgb24",
                               "-video_size", std::to_string(o.width) + "x" + std::to_string(o.height),
                               "-framerate",  std::to_string(o.fps),
                               "-i",          "pipe:0",
                               "-an",         "-c:v",
                               "libx264",     "-preset",
                               "veryfast",    "-tune",
                               "animation",   "-crf",
                               "18",          "-pix_fmt",
                               "yuv420p",     "-f",
                               "mp4",         video_part},
                              true);
        if (encoder.pid < 0) fail("cannot start " + ffmpeg);
    } else {
        partial_files = {audio_part};
    }
    WavFile wav;
    if (!wav_open(&wav, audio_part, mix_frequency)) fail("cannot write " + audio_part);

    std::vector<std::uint8_t> picture(static_cast<std::size_t>(o.width) * o.height * 3);
    static std::uint8_t rgb[rgb_frame_bytes];
    static std::int16_t audio[mix_frequency * 2];
    const ScaleMap map = make_scale_map(o.width, o.height);

    Progress progress = progress_start(end);
    for (std::int64_t k = 0; k < end; ++k) {
        if (stop_signal)
            fail(through_ffmpeg
                     ? "stopped; nothing written"
                     : "stopped; " + o.frames_dir + " holds the frames so far, without their sound");
        render_frame_rgb(frame_time(k, o.fps), o.depth, rgb);
        const int samples = static_cast<int>(sample_at(k + 1, o.fps) - sample_at(k, o.fps));
        music_offline_render(audio, samples);
        progress_show(&progress, k + 1, k < first ? "drawing up" : "capturing");
        if (k < first) continue;
        scale_picture(map, rgb, picture.data());
        if (through_ffmpeg) {
            if (!write_to_child(&encoder, picture.data(), picture.size()))
                fail("ffmpeg stopped reading the picture");
        } else {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(k - first));
            const std::string path = o.frames_dir + name;
            if (!write_png(path, picture.data(), o.width, o.height, 2, true)) fail("cannot write " + path);
        }
        if (!wav_write(&wav, audio, samples)) fail("cannot write " + audio_part);
    }
    progress_end(&progress);
    music_offline_close();
    if (!wav_close(&wav)) fail("cannot write " + audio_part);

    const long long frames = static_cast<long long>(end - first);
    const long long samples = static_cast<long long>(sample_at(end, o.fps) - sample_at(first, o.fps));
    if (through_ffmpeg) {
        if (!finish_child(&encoder)) fail("ffmpeg could not encode the picture");
        ChildProcess mux =
            start_child({ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", video_part,
                         "-i", audio_part, "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy", "-c:a", "aac",
                         "-b:a", "192k", "-movflags", "+faststart",
                         // The container's own clock in samples, so its edit lists
                         // keep the sound's exact length, not whole milliseconds.
                         "-movie_timescale", std::to_string(mix_frequency), "-f", "mp4", final_part},
                        false);
        if (mux.pid < 0 || !finish_child(&mux)) fail("ffmpeg could not join picture and sound");
        if (std::rename(final_part.c_str(), o.out.c_str()) != 0) fail("cannot write " + o.out);
        std::remove(video_part.c_str());
        std::remove(audio_part.c_str());
        partial_files.clear();
        std::fprintf(stderr,
                     "brondavo-capture: wrote %s: %lld frames at %d fps, %lld audio samples at %d Hz\n",
                     o.out.c_str(), frames, o.fps, samples, mix_frequency);
        return 0;
    }
    const std::string audio_path = o.frames_dir + "/audio.wav";
    if (std::rename(audio_part.c_str(), audio_path.c_str()) != 0) fail("cannot write " + audio_path);
    partial_files.clear();
    std::fprintf(stderr,
                 "brondavo-capture: wrote %lld frames at %d fps and %lld audio samples at %d Hz into %s\n",
                 frames, o.fps, samples, mix_frequency, o.frames_dir.c_str());
    std::fprintf(stderr, "brondavo-capture: %s; join them with:\n",
                 o.no_ffmpeg ? "as asked, without ffmpeg" : "ffmpeg is not installed");
    std::string line;
    for (const std::string& word :
         join_command("ffmpeg", o, o.frames_dir + "/frame_%06d.png", audio_path, o.out))
        line += (line.empty() ? "" : " ") + shell_word(word);
    std::printf("%s\n", line.c_str());
    return 0;
}
