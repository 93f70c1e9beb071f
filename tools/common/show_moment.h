// A moment of the show as the tools' --from and --to name it, in one of
// three forms, the same in every tool:
//   76.5     seconds of the video: 0 is the show's first frame, T 655
//   1:16.5   the same as minutes and seconds (1:02:03.5 with hours)
//   655T     the demo time T itself, in ticks of 182 PC-timer counts
// A clock presenting N frames a second shows frame k at k / N seconds and at
// T = frame_time(k, N); a moment keeps the frames from the first one shown
// at or after it.
#pragma once

#include <cstdint>
#include <string>

struct ToolUsage;

struct ShowMoment {
    bool in_ticks = false;
    std::int64_t nanoseconds = 0;  // of the video, when not in ticks
    std::int64_t ticks = 0;        // T, when in ticks
};

// The forms, for messages and --help.
constexpr const char* show_moment_forms = "seconds (76.5), minutes and seconds (1:16.5) or a time T (655T)";

// False when `text` is none of the forms, or beyond a day of video or
// 10^9 ticks.
bool parse_show_moment(const std::string& text, ShowMoment* moment);

// The index of the first frame, of a clock presenting `frames_per_second`,
// shown at or after the moment.
std::int64_t first_frame_at(ShowMoment moment, int frames_per_second);

// The frames, of a clock presenting `frames_per_second`, from `from` up to
// before `to`, within the show (`to` past its end means its end); a usage
// error when there is none.
struct FrameRange;
FrameRange frames_between(const ToolUsage& usage, ShowMoment from, ShowMoment to, int frames_per_second);

// The moment as the user wrote it, for messages: "76.5", "655T".
std::string show_moment_text(ShowMoment moment);

// The show's end, as a moment.
ShowMoment show_end_moment();

// optarg as a moment, or a usage error naming the option and the forms.
ShowMoment show_moment_value(const ToolUsage& usage, const char* name);
