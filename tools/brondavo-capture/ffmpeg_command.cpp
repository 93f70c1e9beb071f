#include "tools/brondavo-capture/ffmpeg_command.h"

namespace {

const char colour_conversion[] = "out_color_matrix=bt709:out_range=tv";
const std::vector<std::string> colour_tags = {"-colorspace", "bt709",        "-color_primaries", "bt709",
                                              "-color_trc",  "iec61966-2-1", "-color_range",     "tv"};
const char fragmented[] = "+frag_keyframe+empty_moov+default_base_moof";

// Quoted where a shell would split or expand.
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

// The encoder's settings, the same for the one pass and for the join.
std::vector<std::string> encoding_arguments(const CaptureOptions& o)
{
    std::vector<std::string> arguments = {"-c:v", "libx264", "-preset", o.preset, "-tune", "animation",
                                          "-crf", std::to_string(o.crf), "-pix_fmt", "yuv420p", "-c:a", "aac",
                                          "-b:a", "192k",
                                          // The container's own clock in samples, so its edit lists keep
                                          // the sound's exact length, not whole milliseconds.
                                          "-movie_timescale", std::to_string(mix_frequency)};
    arguments.insert(arguments.end(), colour_tags.begin(), colour_tags.end());
    return arguments;
}

}  // namespace

std::string output_target(bool stream)
{
    const std::string n = std::to_string(output_descriptor);
    return stream ? "pipe:" + n : "file:/proc/self/fd/" + n;
}

std::vector<std::string> capture_command(const CaptureOptions& o, const std::string& ffmpeg, bool stream)
{
    // Raw inputs need no probing: ffmpeg reading ahead on one pipe while
    // the other fills would wait for ever. Each input is then read by a
    // thread of its own; their queues stay short, so a frame counts as
    // written only shortly before it is encoded.
    const std::vector<std::string> raw_input = {"-probesize",         "32", "-analyzeduration", "0",
                                                "-thread_queue_size", "16"};
    std::vector<std::string> command = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    if (stream) command.insert(command.end(), {"-progress", "pipe:" + std::to_string(progress_descriptor)});
    command.insert(command.end(), raw_input.begin(), raw_input.end());
    command.insert(command.end(),
                   {"-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", "320x200", "-framerate",
                    std::to_string(o.fps), "-i", "pipe:" + std::to_string(picture_descriptor)});
    command.insert(command.end(), raw_input.begin(), raw_input.end());
    // Whole pixels at the exact multiples (1600x1200 is each pixel 5x6), the
    // nearest pixel otherwise; no smoothing ever.
    const std::string filter = "scale=" + std::to_string(o.width) + ":" + std::to_string(o.height) +
                               ":flags=neighbor:" + colour_conversion + ",format=yuv420p";
    command.insert(command.end(), {"-f", "s16le", "-ar", std::to_string(mix_frequency), "-ac", "2", "-i",
                                   "pipe:" + std::to_string(sound_descriptor), "-map", "0:v:0", "-map",
                                   "1:a:0", "-vf", filter});
    const std::vector<std::string> encoding = encoding_arguments(o);
    command.insert(command.end(), encoding.begin(), encoding.end());
    command.insert(command.end(),
                   {"-movflags", stream ? fragmented : "+faststart", "-f", "mp4", output_target(stream)});
    return command;
}

std::vector<std::string> join_command(const CaptureOptions& o, const std::string& frames,
                                      const std::string& audio)
{
    std::vector<std::string> command = {"ffmpeg",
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
                                        "-vf",
                                        std::string("scale=") + colour_conversion + ",format=yuv420p"};
    const std::vector<std::string> encoding = encoding_arguments(o);
    command.insert(command.end(), encoding.begin(), encoding.end());
    if (o.out == "-")
        command.insert(command.end(), {"-movflags", fragmented, "-f", "mp4", "pipe:1"});
    else
        command.insert(command.end(),
                       {"-movflags", "+faststart",
                        o.out[0] == '-' || o.out.find(':') != std::string::npos ? "file:" + o.out : o.out});
    return command;
}

std::string shell_line(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + shell_word(word);
    return line;
}
