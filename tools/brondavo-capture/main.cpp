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
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "music/music_offline.h"
#include "tools/brondavo-capture/capture_options.h"
#include "tools/brondavo-capture/child_process.h"
#include "tools/brondavo-capture/ffmpeg_command.h"
#include "tools/brondavo-capture/ffmpeg_failure.h"
#include "tools/brondavo-capture/wav_file.h"
#include "tools/common/cleanup.h"
#include "tools/common/data_files.h"
#include "tools/common/headless_show.h"
#include "tools/common/module_check.h"
#include "tools/common/output_file.h"
#include "tools/common/output_place.h"
#include "tools/common/png_file.h"
#include "tools/common/progress.h"
#include "tools/common/scale.h"
#include "tools/common/show_times.h"

namespace {

const ToolUsage& usage = capture_usage;

[[noreturn]] void fail(const std::string& message)
{
    fail_cleanly(usage.tool, message);
}

std::int64_t sample_at(std::int64_t k, int fps)
{
    return k * mix_frequency / fps;
}

// A FIFO's reader waits for a writer; one that is never coming says so
// with an end of file. Only a FIFO is opened, never waited on.
void release_fifo_reader(const std::string& name)
{
    OutputPlace place;
    std::string ignored;
    if (name == "-" || !find_output_place(name, false, &place, &ignored)) return;
    if (place.exists && S_ISFIFO(place.status.st_mode)) {
        const int fd =
            openat(place.directory, place.leaf.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) close(fd);
    }
    close(place.directory);
}

// A named video needs ffmpeg: without it nothing is made, rather than
// something the caller did not ask for.
void refuse_without_ffmpeg(const CaptureOptions& o)
{
    release_fifo_reader(o.out);
    fail("ffmpeg is not installed, so " +
         (o.out == "-" ? std::string("the video for standard output") : o.out) +
         " cannot be made: apt install ffmpeg, or --no-ffmpeg writes PNG frames and a WAV file instead");
}

// Where the capture goes: through ffmpeg into `video`, or as PNG frames and
// a WAV file into `frames`.
struct Sink {
    bool through_ffmpeg = false;
    Output video;
    int picture_pipe = -1;
    int sound_pipe = -1;
    int progress = -1;  // ffmpeg's progress report, for a stream's size
    ChildProcess encoder;
    OutputDirectory frames;
    WavFile wav;
    ScaleMap map;
    std::vector<std::uint8_t> picture;
};

// Checks and opens the outputs before the first frame: none may be an input.
void open_outputs(const CaptureOptions& o, const std::string& pack_path, const std::string& module_path,
                  Sink* sink)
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
void start_sink(const CaptureOptions& o, const std::string& ffmpeg, Sink* sink)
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
    std::vector<ChildDescriptor> fds = {{picture_read, picture_descriptor},
                                        {sound_read, sound_descriptor},
                                        {fileno(sink->video.file), output_descriptor}};
    if (sink->video.stream) {
        sink->progress = make_memory_file("ffmpeg-progress");
        if (sink->progress < 0) fail(std::string("cannot make a memory file: ") + std::strerror(errno));
        fds.push_back({sink->progress, progress_descriptor});
    }
    sink->encoder = start_child(capture_command(o, ffmpeg, sink->video.stream), fds);
    const int reason = errno;
    close(picture_read);
    close(sound_read);
    if (sink->encoder.pid < 0) fail("cannot start " + ffmpeg + ": " + std::strerror(reason));
    cleanup_set_child(sink->encoder.pid);
}

// A stream whose reader has gone: the pipe's write end reports an error.
bool reader_gone(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

// Ends as a Unix tool ends when its reader leaves (as `head` makes it):
// quietly, by SIGPIPE, with nothing left behind.
[[noreturn]] void end_by_closed_pipe()
{
    cleanup_and_end_by(SIGPIPE);
}

// Closes ffmpeg's inputs and waits for it. When it failed, the capture
// ends: quietly by SIGPIPE when a stream's reader left, else with the
// reason in one line.
void wait_for_encoder(const CaptureOptions& o, Sink* sink)
{
    close(sink->picture_pipe);
    close(sink->sound_pipe);
    const ChildEnd end = finish_child(&sink->encoder);
    cleanup_set_child(0);
    if (end.succeeded) return;
    if (sink->video.stream && reader_gone(fileno(sink->video.file))) end_by_closed_pipe();
    fail(ffmpeg_failure(end, o.out, output_target(sink->video.stream)));
}

// Draws frames 0 .. end - 1 and mixes their sound; those from `first` on go
// to the sink.
void capture_frames(const CaptureOptions& o, FrameRange range, Sink* sink)
{
    static std::uint8_t rgb[rgb_frame_bytes];
    static std::int16_t audio[mix_frequency * 2];
    Progress progress = progress_start(range.first, range.end - range.first);
    for (std::int64_t k = 0; k < range.end; ++k) {
        render_frame_rgb(frame_time(k, o.fps), o.depth, rgb);
        const int samples = static_cast<int>(sample_at(k + 1, o.fps) - sample_at(k, o.fps));
        music_offline_render(audio, samples);
        if (k < range.first) {
            progress_pre_roll(&progress, k + 1);
            continue;
        }
        if (sink->through_ffmpeg) {
            if (!write_all(sink->picture_pipe, rgb, sizeof rgb) ||
                !write_all(sink->sound_pipe, audio, static_cast<std::size_t>(samples) * 4)) {
                progress_end(&progress);
                wait_for_encoder(o, sink);
                fail("ffmpeg stopped reading before the end");
            }
        } else {
            scale_picture(sink->map, rgb, sink->picture.data());
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(k - range.first));
            if (!write_new_png(output_directory_path(sink->frames, name),
                               {sink->picture.data(), o.width, o.height}, 2, true))
                fail("cannot write " + o.frames_dir + "/" + name + ": " + std::strerror(errno));
            if (!wav_write(&sink->wav, audio, samples))
                fail("cannot write " + o.frames_dir + "/audio.wav: " + std::strerror(errno));
        }
        progress_written(&progress, k - range.first + 1);
    }
    progress_end(&progress);
}

// The bytes ffmpeg wrote to a stream, from the last total_size= of its
// progress report; -1 when it gave none.
long long streamed_bytes(int progress)
{
    const std::string report = memory_file_text(progress);
    const std::size_t at = report.rfind("total_size=");
    if (at == std::string::npos) return -1;
    char* end = nullptr;
    const long long size = std::strtoll(report.c_str() + at + 11, &end, 10);
    return end != report.c_str() + at + 11 && size >= 0 ? size : -1;
}

// Seconds as 2.03 s, or 2:18.10 from a minute on.
std::string duration_text(double seconds)
{
    char text[32];
    const long minutes = static_cast<long>(seconds / 60);
    if (minutes == 0)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else
        std::snprintf(text, sizeof text, "%ld:%05.2f", minutes,
                      seconds - 60.0 * static_cast<double>(minutes));
    return text;
}

std::string size_text(long long bytes)
{
    char text[32];
    if (bytes >= 1000000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    return text;
}

// The last line: what was made (its length, frames, picture size and
// bytes), how long it took and how that compares with playing it.
void report_video(const CaptureOptions& o, long long frames, long long bytes, double started)
{
    const double length = static_cast<double>(frames) / o.fps;
    const double took = seconds_now() - started;
    const std::string size = bytes >= 0 ? ", " + size_text(bytes) : "";
    std::fprintf(stderr,
                 "brondavo-capture: %s: %s of video (%lld frames at %d fps), %dx%d%s, made in %s, %.1f times "
                 "real time\n",
                 o.out.c_str(), duration_text(length).c_str(), frames, o.fps, o.width, o.height, size.c_str(),
                 duration_text(took).c_str(), took > 0 ? length / took : 0.0);
}

// Lets ffmpeg finish, or closes the files and prints the command that joins
// them; then puts the output in place and says what was written.
void finish_sink(const CaptureOptions& o, FrameRange range, double started, Sink* sink)
{
    std::string error;
    const long long frame_count = static_cast<long long>(range.end - range.first);
    const long long sample_count =
        static_cast<long long>(sample_at(range.end, o.fps) - sample_at(range.first, o.fps));
    if (sink->through_ffmpeg) {
        wait_for_encoder(o, sink);
        struct stat st;
        long long bytes = -1;
        if (sink->video.stream)
            bytes = streamed_bytes(sink->progress);
        else if (fstat(fileno(sink->video.file), &st) == 0)
            bytes = st.st_size;
        if (!finish_output(&sink->video, &error)) fail(error);
        report_video(o, frame_count, bytes, started);
        return;
    }
    if (!wav_close(&sink->wav)) fail("cannot write " + o.frames_dir + "/audio.wav: " + std::strerror(errno));
    if (!finish_output_directory(&sink->frames, &error)) fail(error);
    std::fprintf(stderr,
                 "brondavo-capture: wrote %lld frames at %d fps and %lld audio samples at %d Hz into %s\n",
                 frame_count, o.fps, sample_count, mix_frequency, o.frames_dir.c_str());
    std::fprintf(stderr, "brondavo-capture: %s; join them with:\n",
                 o.no_ffmpeg ? "as asked, without ffmpeg" : "ffmpeg is not installed");
    std::printf(
        "%s\n",
        shell_line(join_command(o, o.frames_dir + "/frame_%06d.png", o.frames_dir + "/audio.wav")).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    const double started = seconds_now();
    const CaptureOptions o = parse_capture_options(argc, argv);
    // Frame k is shown from k / fps seconds into the show until the next one.
    const FrameRange range = frames_between(usage, o.from, o.to, o.fps);

    const std::string ffmpeg = o.no_ffmpeg ? "" : find_on_path("ffmpeg");
    if (!o.no_ffmpeg && ffmpeg.empty() && o.out_given) refuse_without_ffmpeg(o);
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
    capture_frames(o, range, &sink);
    music_offline_close();
    finish_sink(o, range, started, &sink);
    return 0;
}
