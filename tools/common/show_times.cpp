/*
 * Converts between frame indices, ticks and seconds for a fixed-rate clock, and reads a list of
 * times from a file. frame_time is the exact integer mapping that frame_range searches; the
 * seconds functions return doubles. read_times_file appends to times as it goes, so after a
 * failure the vector still holds the lines accepted before it.
 */
#include "tools/common/show_times.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "scenes/schedule.h"
#include "tools/common/options.h"

std::int32_t frame_time(std::int64_t k, int frames_per_second)
{
    const std::int64_t n = frames_per_second;
    // Frame 1 at 60 fps: (7,159,080 + 1,193,180) / 10,920 rounds down to T 764.
    return static_cast<std::int32_t>((first_frame_count * n + pc_timer_hz * k) / (counts_per_tick * n));
}

double tick_seconds(double t)
{
    return t * static_cast<double>(counts_per_tick) / static_cast<double>(pc_timer_hz);
}

double video_seconds(std::int32_t t)
{
    const double seconds = static_cast<double>(std::int64_t{t} * counts_per_tick - first_frame_count) /
                           static_cast<double>(pc_timer_hz);
    // T 655 is count 119,210, 108 before the first frame's, and is raised to 0; earlier times stay
    // negative.
    return t >= first_frame_time && seconds < 0 ? 0 : seconds;
}

FrameRange frame_range(int frames_per_second, std::int32_t from, std::int32_t to)
{
    FrameRange range{0, 0};
    while (frame_time(range.first, frames_per_second) < from) ++range.first;
    // frame_time never falls as k grows, so the search for end can begin at first; a to at or
    // before from gives an empty range.
    range.end = range.first;
    while (frame_time(range.end, frames_per_second) < to) ++range.end;
    return range;
}

namespace {

// A line as a message shows it: printable ASCII as it is, every other byte
// (a terminal's control sequences, say) and the backslash as \xHH.
std::string shown_line(const std::string& line)
{
    std::string shown;
    for (const char c : line) {
        // Unsigned, so that byte 0x9B prints as two hex digits and the escape fits its four
        // characters and terminating zero.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown;
}

}  // namespace

bool read_times_file(const char* path, std::vector<std::int32_t>* times, std::string* error)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        *error = std::string("cannot open times file ") + path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    int line_number = 0;
    bool ok = true;
    for (;;) {
        const int c = std::fgetc(file);
        if (c != EOF && c != '\n') {
            line.push_back(static_cast<char>(c));
            if (line.size() > 64) {
                *error = "line " + std::to_string(line_number + 1) + " of " + path + " is too long";
                ok = false;
                break;
            }
            continue;
        }
        // A newline at the end of the file leaves an empty line here, which is no entry; without
        // that newline, the last line is still parsed.
        if (c == EOF && line.empty()) break;
        ++line_number;
        std::int64_t t = 0;
        if (!parse_integer(line, 0, show_end - 1, &t)) {
            *error = "line " + std::to_string(line_number) + " of " + path + ": \"" + shown_line(line) +
                     "\" is not a time 0 <= T < " + std::to_string(show_end);
            ok = false;
            break;
        }
        if (!times->empty() && t < times->back()) {
            *error = "line " + std::to_string(line_number) + " of " + path + ": " + std::to_string(t) +
                     " comes after " + std::to_string(times->back()) + "; times must ascend";
            ok = false;
            break;
        }
        times->push_back(static_cast<std::int32_t>(t));
        line.clear();
        if (c == EOF) break;
    }
    // fgetc returns EOF for a read error too, so leaving the loop does not prove that the file was
    // read whole.
    if (ok && std::ferror(file)) {
        *error = std::string("cannot read times file ") + path + ": " + std::strerror(errno);
        ok = false;
    }
    std::fclose(file);
    if (ok && times->empty()) {
        *error = std::string("times file ") + path + " holds no time";
        ok = false;
    }
    return ok;
}
