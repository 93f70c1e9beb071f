// brondavo-capture: the show as a video file, picture and music in sync.
//
// The capture is a clock that presents exactly N frames a second: frame k is
// drawn at the T the program's clock would read then (as brondavo-render
// --fps N) and covers audio samples floor(k * 44100 / N) up to
// floor((k + 1) * 44100 / N), so the fraction carries from frame to frame and
// sound and picture never drift. The music is mixed offline by the same
// player as live, after each frame's scene has had its say on music_volume.
//
// One ffmpeg takes both at once: the 320x200 picture down one pipe, the
// sound down another; ffmpeg scales the picture by whole pixels itself,
// which costs far less than sending it at full size.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "music/music_offline.h"
#include "scenes/schedule.h"
#include "tools/brondavo-capture/child_process.h"
#include "tools/brondavo-capture/wav_file.h"
#include "tools/common/cleanup.h"
#include "tools/common/data_files.h"
#include "tools/common/headless_show.h"
#include "tools/common/module_check.h"
#include "tools/common/options.h"
#include "tools/common/output_file.h"
#include "tools/common/png_file.h"
#include "tools/common/progress.h"
#include "tools/common/scale.h"
#include "tools/common/show_times.h"

namespace {

constexpr int mix_frequency = 44100;

const char usage_text[] =
    "usage: brondavo-capture [--out FILE] [--fps N] [--from S] [--to S]\n"
    "                        [--size WxH] [--preset P] [--crf N] [--pack FILE]\n"
    "                        [--module FILE] [--depth 32|24] [--no-ffmpeg]\n"
    "                        [--frames DIR]\n"
    "Records the show, picture and music, as a video file.\n"
    "  --out FILE     the video (default brondavo.mp4): H.264 and AAC in MP4 by\n"
    "                 ffmpeg; a FIFO or - (standard output) gets a fragmented MP4\n"
    "  --fps N        frames a second, 1..240 (default 60)\n"
    "  --from S       start S seconds into the show (default 0; the frames before\n"
    "                 are still drawn)\n"
    "  --to S         end before S seconds (default the show's end, about 138.1)\n"
    "  --size WxH     picture size, even numbers (default 1600x1200: each pixel an\n"
    "                 exact 5x6 block, the 4:3 shape of the monitors of the time)\n"
    "  --preset P     x264's speed preset (default superfast; veryfast takes about\n"
    "                 twice as long for half the size, ultrafast is faster still)\n"
    "  --crf N        x264's constant quality, 0 (lossless) to 51 (default 18)\n"
    "  --pack FILE    asset pack (default brondavo.dat, found as the show finds it)\n"
    "  --module FILE  music module (default brondavo.xm, found the same way)\n"
    "  --depth D      present in 32 (default) or 24 bits per pixel\n"
    "  --no-ffmpeg    write PNG frames and a WAV file instead, and print the\n"
    "                 command joining them (also when ffmpeg is not installed)\n"
    "  --frames DIR   where those go (default the output's name without .mp4,\n"
    "                 plus -frames)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Files are replaced only when complete; links are written through;\n"
    "FIFOs and - (standard output) are streamed to.\n";

constexpr ToolUsage usage{"brondavo-capture", usage_text};

const char* const presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                               "medium",    "slow",      "slower",   "veryslow"};

[[noreturn]] void fail(const std::string& message)
{
    fail_cleanly(usage.tool, message);
}

struct Options {
    std::string out = "brondavo.mp4";
    int fps = 60;
    double from = 0;
    double to = -1;
    int width = 1600;
    int height = 1200;
    std::string preset = "superfast";
    int crf = 18;
    const char* pack = nullptr;
    const char* module = nullptr;
    int depth = 32;
    bool no_ffmpeg = false;
    std::string frames_dir;
};

double seconds_value(const char* name)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(optarg, &end);
    if (errno != 0 || end == optarg || *end != 0 || !std::isfinite(v) || v < 0 || v > 100000)
        usage_error(usage, std::string(name) + " must be a number of seconds, not " + optarg);
    return v;
}

Options parse_options(int argc, char** argv)
{
    enum { out, fps, from, to, size, preset, crf, pack, module, depth, no_ffmpeg, frames };
    const option options[] = {{"out", required_argument, nullptr, out},
                              {"fps", required_argument, nullptr, fps},
                              {"from", required_argument, nullptr, from},
                              {"to", required_argument, nullptr, to},
                              {"size", required_argument, nullptr, size},
                              {"preset", required_argument, nullptr, preset},
                              {"crf", required_argument, nullptr, crf},
                              {"pack", required_argument, nullptr, pack},
                              {"module", required_argument, nullptr, module},
                              {"depth", required_argument, nullptr, depth},
                              {"no-ffmpeg", no_argument, nullptr, no_ffmpeg},
                              {"frames", required_argument, nullptr, frames},
                              {nullptr, 0, nullptr, 0}};
    Options o;
    for (int code; (code = next_option(usage, argc, argv, options)) != -1;) {
        switch (code) {
            case out:
                o.out = optarg;
                break;
            case fps:
                o.fps =
                    static_cast<int>(integer_value(usage, "--fps", 1, 240, "a whole number from 1 to 240"));
                break;
            case from:
                o.from = seconds_value("--from");
                break;
            case to:
                o.to = seconds_value("--to");
                break;
            case size: {
                const std::string s = optarg;
                const std::size_t x = s.find('x');
                std::int64_t w = 0, h = 0;
                if (x == std::string::npos || !parse_integer(s.substr(0, x), 320, 3840, &w) ||
                    !parse_integer(s.substr(x + 1), 200, 2880, &h) || w % 2 || h % 2)
                    usage_error(
                        usage,
                        "--size must be WxH with even W from 320 to 3840 and H from 200 to 2880, not " + s);
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
                break;
            }
            case preset: {
                bool known = false;
                for (const char* p : presets) known = known || o.preset.assign(optarg) == p;
                if (!known)
                    usage_error(usage,
                                "--preset must be one of x264's presets (ultrafast .. veryslow), not " +
                                    std::string(optarg));
                break;
            }
            case crf:
                o.crf = static_cast<int>(integer_value(usage, "--crf", 0, 51, "a whole number from 0 to 51"));
                break;
            case pack:
                o.pack = optarg;
                break;
            case module:
                o.module = optarg;
                break;
            case depth:
                o.depth = depth_value(usage);
                break;
            case no_ffmpeg:
                o.no_ffmpeg = true;
                break;
            case frames:
                o.frames_dir = optarg;
                break;
        }
    }
    if (o.to >= 0 && o.to <= o.from) usage_error(usage, "--to must be after --from");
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
    if (!s.empty() && s[0] != '-' &&
        s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./%=:+,") ==
            std::string::npos)
        return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The picture's filter: whole pixels at the exact multiples (1600x1200 is
// each pixel 5x6), the nearest pixel otherwise; no smoothing ever.
std::string scale_filter(const Options& o)
{
    return "scale=" + std::to_string(o.width) + ":" + std::to_string(o.height) + ":flags=neighbor";
}

// The encoder's settings, the same for the one-pass capture and for the
// printed command that joins a fallback's files.
std::vector<std::string> encoding_arguments(const Options& o)
{
    return {"-c:v", "libx264", "-preset", o.preset, "-tune", "animation", "-crf", std::to_string(o.crf),
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k",
            // The container's own clock in samples, so its edit lists keep
            // the sound's exact length, not whole milliseconds.
            "-movie_timescale", std::to_string(mix_frequency)};
}

std::vector<std::string> join_command(const Options& o, const std::string& frames, const std::string& audio)
{
    std::vector<std::string> command = {
        "ffmpeg", "-framerate", std::to_string(o.fps), "-i", frames, "-i", audio, "-map", "0:v:0",
        "-map",   "1:a:0"};
    for (const std::string& a : encoding_arguments(o)) command.push_back(a);
    command.insert(command.end(), {"-movflags", "+faststart", o.out[0] == '-' ? "file:" + o.out : o.out});
    return command;
}

// The one-pass command: the picture from descriptor 3, the sound from 4, the
// video to `target`.
std::vector<std::string> capture_command(const Options& o, const std::string& ffmpeg, bool stream,
                                         const std::string& target)
{
    // Raw inputs need no probing: ffmpeg reading ahead on one pipe while
    // the other fills would wait for ever. Each input is then read by a
    // thread of its own; their queues stay short, so a frame counts as
    // written only shortly before it is encoded.
    const std::vector<std::string> raw_input = {"-probesize",         "32", "-analyzeduration", "0",
                                                "-thread_queue_size", "16"};
    std::vector<std::string> command = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    command.insert(command.end(), raw_input.begin(), raw_input.end());
    command.insert(command.end(), {"-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", "320x200",
                                   "-framerate", std::to_string(o.fps), "-i", "pipe:3"});
    command.insert(command.end(), raw_input.begin(), raw_input.end());
    command.insert(command.end(), {"-f", "s16le", "-ar", std::to_string(mix_frequency), "-ac", "2", "-i",
                                   "pipe:4", "-map", "0:v:0", "-map", "1:a:0", "-vf", scale_filter(o)});
    for (const std::string& a : encoding_arguments(o)) command.push_back(a);
    command.insert(command.end(),
                   {"-movflags", stream ? "+frag_keyframe+empty_moov+default_base_moof" : "+faststart", "-f",
                    "mp4", target});
    return command;
}

// Where the capture goes: through ffmpeg into `video`, or as PNG frames and
// a WAV file into `frames`.
struct Sink {
    bool through_ffmpeg = false;
    Output video;
    int picture_pipe = -1;
    int sound_pipe = -1;
    ChildProcess encoder;
    OutputDirectory frames;
    WavFile wav;
    ScaleMap map;
    std::vector<std::uint8_t> picture;
};

// Checks and opens the outputs before the first frame: none may be an input.
void open_outputs(const Options& o, const std::string& pack_path, const std::string& module_path, Sink* sink)
{
    std::string error;
    const FileIdentity pack = input_identity(pack_path.c_str()), module = input_identity(module_path.c_str());
    if (sink->through_ffmpeg) {
        if (!open_output(&sink->video, o.out.c_str(), true, &error)) fail(error);
        refuse_same(usage, sink->video.identity, "--out", pack, "--pack");
        refuse_same(usage, sink->video.identity, "--out", module, "--module");
        return;
    }
    struct stat st;
    if (stat((o.frames_dir + "/frame_000000.png").c_str(), &st) == 0 ||
        stat((o.frames_dir + "/audio.wav").c_str(), &st) == 0)
        usage_error(usage,
                    o.frames_dir + " already holds a capture; remove it or name another --frames directory");
    if (!open_output_directory(&sink->frames, o.frames_dir.c_str(), &error)) fail(error);
    refuse_same(usage, sink->frames.identity, "--frames", pack, "--pack");
    refuse_same(usage, sink->frames.identity, "--frames", module, "--module");
}

// Starts ffmpeg on the two pipes, or opens the WAV file and the scaling.
void start_sink(const Options& o, const std::string& ffmpeg, Sink* sink)
{
    if (!sink->through_ffmpeg) {
        if (!wav_open(&sink->wav, output_directory_path(sink->frames, "audio.wav"), mix_frequency))
            fail("cannot write " + o.frames_dir + "/audio.wav: " + std::strerror(errno));
        sink->picture.resize(static_cast<std::size_t>(o.width) * o.height * 3);
        sink->map = make_scale_map(o.width, o.height);
        return;
    }
    int picture_read = -1, sound_read = -1;
    if (!make_wide_pipe(&picture_read, &sink->picture_pipe) ||
        !make_wide_pipe(&sound_read, &sink->sound_pipe))
        fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    // A file goes to ffmpeg by the name of its temporary ("file:" keeps any
    // name from reading as an option), a stream as its standard output.
    std::vector<ChildDescriptor> fds = {{picture_read, 3}, {sound_read, 4}};
    std::string target;
    if (sink->video.stream) {
        if (!sink->video.to_stdout) fds.push_back({fileno(sink->video.file), 1});
        target = "pipe:1";
    } else {
        target = "file:" + sink->video.temporary;
    }
    sink->encoder = start_child(capture_command(o, ffmpeg, sink->video.stream, target), fds);
    close(picture_read);
    close(sound_read);
    if (sink->encoder.pid < 0) fail("cannot start " + ffmpeg);
    cleanup_set_child(sink->encoder.pid);
}

// Draws frames 0 .. end - 1 and mixes their sound; those from `first` on go
// to the sink.
void capture_frames(const Options& o, std::int64_t first, std::int64_t end, Sink* sink)
{
    static std::uint8_t rgb[rgb_frame_bytes];
    static std::int16_t audio[mix_frequency * 2];
    Progress progress = progress_start(first, end - first);
    for (std::int64_t k = 0; k < end; ++k) {
        render_frame_rgb(frame_time(k, o.fps), o.depth, rgb);
        const int samples = static_cast<int>(sample_at(k + 1, o.fps) - sample_at(k, o.fps));
        music_offline_render(audio, samples);
        if (k < first) {
            progress_pre_roll(&progress, k + 1);
            continue;
        }
        if (sink->through_ffmpeg) {
            if (!write_all(sink->picture_pipe, rgb, sizeof rgb) ||
                !write_all(sink->sound_pipe, audio, static_cast<std::size_t>(samples) * 4))
                fail("ffmpeg stopped reading; nothing written");
        } else {
            scale_picture(sink->map, rgb, sink->picture.data());
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(k - first));
            if (!write_new_png(output_directory_path(sink->frames, name),
                               {sink->picture.data(), o.width, o.height}, 2, true))
                fail("cannot write " + o.frames_dir + "/" + name + ": " + std::strerror(errno));
            if (!wav_write(&sink->wav, audio, samples))
                fail("cannot write " + o.frames_dir + "/audio.wav: " + std::strerror(errno));
        }
        progress_written(&progress, k - first + 1);
    }
    progress_end(&progress);
}

// Lets ffmpeg finish, or closes the files and prints the command that joins
// them; then puts the output in place and says what was written.
void finish_sink(const Options& o, std::int64_t first, std::int64_t end, Sink* sink)
{
    std::string error;
    const long long frame_count = static_cast<long long>(end - first);
    const long long sample_count = static_cast<long long>(sample_at(end, o.fps) - sample_at(first, o.fps));
    if (sink->through_ffmpeg) {
        close(sink->picture_pipe);
        close(sink->sound_pipe);
        const bool encoded = finish_child(&sink->encoder);
        cleanup_set_child(0);
        if (!encoded) fail("ffmpeg could not encode the capture; nothing written");
        if (!finish_output(&sink->video, &error)) fail(error);
        std::fprintf(stderr, "brondavo-capture: %s: %lld frames at %d fps, %lld samples at %d Hz\n",
                     o.out.c_str(), frame_count, o.fps, sample_count, mix_frequency);
        return;
    }
    if (!wav_close(&sink->wav)) fail("cannot write " + o.frames_dir + "/audio.wav: " + std::strerror(errno));
    if (!finish_output_directory(&sink->frames, &error)) fail(error);
    std::fprintf(stderr,
                 "brondavo-capture: wrote %lld frames at %d fps and %lld audio samples at %d Hz into %s\n",
                 frame_count, o.fps, sample_count, mix_frequency, o.frames_dir.c_str());
    std::fprintf(stderr, "brondavo-capture: %s; join them with:\n",
                 o.no_ffmpeg ? "as asked, without ffmpeg" : "ffmpeg is not installed");
    std::string line;
    for (const std::string& word :
         join_command(o, o.frames_dir + "/frame_%06d.png", o.frames_dir + "/audio.wav"))
        line += (line.empty() ? "" : " ") + shell_word(word);
    std::printf("%s\n", line.c_str());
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
        usage_error(usage, "the show has no frame in that part (it lasts " +
                               std::to_string(static_cast<double>(show_frames) / o.fps) + " s)");

    const std::string ffmpeg = o.no_ffmpeg ? "" : find_on_path("ffmpeg");
    Sink sink;
    sink.through_ffmpeg = !ffmpeg.empty();

    std::string error;
    const std::string pack_path = o.pack ? o.pack : find_data_file("brondavo.dat", &error);
    if (pack_path.empty()) fail(error);
    const std::string module_path = o.module ? o.module : find_data_file("brondavo.xm", &error);
    if (module_path.empty()) fail(error);
    if (!check_module(module_path.c_str(), &error)) fail(error);
    if (!start_headless_show(pack_path.c_str(), o.depth, &error)) fail(error);
    // After the stand-in's start, whose handlers only put a terminal back.
    cleanup_on_signals(false);  // a closed pipe to ffmpeg is reported by the write

    open_outputs(o, pack_path, module_path, &sink);
    if (!music_offline_open(module_path.c_str(), mix_frequency))
        fail_cleanly(usage.tool, "cannot play " + module_path);
    start_sink(o, ffmpeg, &sink);
    capture_frames(o, first, end, &sink);
    music_offline_close();
    finish_sink(o, first, end, &sink);
    return 0;
}
