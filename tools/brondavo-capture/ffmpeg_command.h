// The ffmpeg command lines of the capture: the one pass that encodes the
// picture and sound as they are drawn, and the command that joins the
// fallback's PNG frames and WAV file.
//
// The colours: the picture is converted to Y'CbCr with the BT.709 matrix
// in the limited (TV) range, the one players assume for HD video, and
// tagged so (matrix, range, BT.709 primaries, which are sRGB's, and sRGB's
// transfer, the PC's), so that every player decodes the colours drawn.
#pragma once

#include <string>
#include <vector>

#include "tools/brondavo-capture/capture_options.h"

constexpr int mix_frequency = 44100;

// The descriptors the one-pass ffmpeg is given.
constexpr int picture_descriptor = 3;   // 320x200 R,G,B frames
constexpr int sound_descriptor = 4;     // 16-bit stereo samples
constexpr int output_descriptor = 5;    // the video: a file, or a stream
constexpr int progress_descriptor = 6;  // ffmpeg's progress report (streams only)

// Where the one pass writes: always the descriptor it was given, never a
// name, so nothing another user does to a path can redirect it. A file is
// reached through the descriptor's own entry in /proc (the MP4 muxer seeks
// and reads back, which ffmpeg's pipe: does not); a stream through pipe:.
std::string output_target(bool stream);

std::vector<std::string> capture_command(const CaptureOptions& o, const std::string& ffmpeg, bool stream);

std::vector<std::string> join_command(const CaptureOptions& o, const std::string& frames,
                                      const std::string& audio);

// The words as one line a shell reads back as them.
std::string shell_line(const std::vector<std::string>& words);
