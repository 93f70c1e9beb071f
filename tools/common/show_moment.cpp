/*
 * Parses the moments a user names, turns them into frame indices and writes them back as text.
 * Moments stay in integers, nanoseconds or ticks, so first_frame_at can round up exactly, with no
 * floating-point error at a frame's edge. frames_between applies it to both ends and to the show's
 * end, and reports a usage error when the range comes out empty. parse_show_moment writes its
 * result only on success.
 */
#include "tools/common/show_moment.h"

#include <cstdio>

#include "platform/pc_timer.h"
#include "scenes/schedule.h"
#include "tools/common/options.h"
#include "tools/common/show_times.h"

namespace {

constexpr std::int64_t nanoseconds_per_second = 1000000000;
constexpr std::int64_t max_seconds = 24 * 3600;
constexpr std::int64_t max_ticks = 1000000000;
constexpr int max_fraction_digits = 9;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from `at`, at most `max` of their value; false when there are none.
bool read_whole(const std::string& text, std::size_t* at, std::int64_t max, std::int64_t* value)
{
    const std::size_t start = *at;
    std::int64_t v = 0;
    while (*at < text.size() && is_digit(text[*at])) {
        v = v * 10 + (text[*at] - '0');
        // Checked after each digit, so v stays at or below max * 10 + 9 and a long run of digits
        // cannot overflow.
        if (v > max) return false;
        ++*at;
    }
    *value = v;
    return *at > start;
}

// SS or SS.FFF from `at` to the end, in nanoseconds.
bool read_seconds(const std::string& text, std::size_t at, std::int64_t max, std::int64_t* nanoseconds)
{
    std::int64_t whole = 0;
    if (!read_whole(text, &at, max, &whole)) return false;
    std::int64_t fraction = 0, scale = nanoseconds_per_second;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        for (; at < text.size() && is_digit(text[at]); ++at, ++digits) {
            if (digits == max_fraction_digits) return false;
            // Each digit is worth a tenth of the one before: .05 adds 0 * 100,000,000, then 5 *
            // 10,000,000 nanoseconds.
            scale /= 10;
            fraction += (text[at] - '0') * scale;
        }
        if (digits == 0) return false;
    }
    if (at != text.size()) return false;
    *nanoseconds = whole * nanoseconds_per_second + fraction;
    return true;
}

}  // namespace

bool parse_show_moment(const std::string& text, ShowMoment* moment)
{
    if (!text.empty() && text.back() == 'T') {
        std::size_t at = 0;
        std::int64_t t = 0;
        // Only the T may follow the digits: for 655T, at stops at 3 and the size is 4.
        if (!read_whole(text, &at, max_ticks, &t) || at + 1 != text.size()) return false;
        *moment = ShowMoment{true, 0, t};
        return true;
    }
    // Up to two whole fields before the seconds: [[H:]M:]S.
    std::int64_t fields[2] = {0, 0};
    int count = 0;
    std::size_t at = 0;
    for (std::size_t colon; (colon = text.find(':', at)) != std::string::npos; at = colon + 1) {
        std::size_t end = at;
        std::int64_t v = 0;
        // The digits must run right up to the colon, and a third colon is refused.
        if (count == 2 || !read_whole(text, &end, max_seconds, &v) || end != colon) return false;
        if (count == 1 && v >= 60) return false;  // the minutes of H:MM:SS
        fields[count++] = v;
    }
    std::int64_t nanoseconds = 0;
    // Only the leading field may pass 59, so 90:00 is 90 minutes, while 1:75 is refused.
    if (!read_seconds(text, at, count == 0 ? max_seconds : 59, &nanoseconds)) return false;
    const std::int64_t minutes = count == 2 ? fields[0] * 60 + fields[1] : count == 1 ? fields[0] : 0;
    // Even 86,400 hours, the largest first field, is about 3.1 * 10^17 nanoseconds, so the sum
    // fits 64 bits before it is compared.
    if (minutes * 60 * nanoseconds_per_second + nanoseconds > max_seconds * nanoseconds_per_second)
        return false;
    *moment = ShowMoment{false, minutes * 60 * nanoseconds_per_second + nanoseconds, 0};
    return true;
}

std::int64_t first_frame_at(ShowMoment moment, int frames_per_second)
{
    const std::int64_t n = frames_per_second;
    // k / n >= seconds, or frame_time(k, n) >= T, whose floor gives
    // first_frame_count * n + pc_timer_hz * k >= counts_per_tick * n * T.
    const std::int64_t numerator =
        moment.in_ticks ? counts_per_tick * n * moment.ticks - first_frame_count * n : moment.nanoseconds * n;
    const std::int64_t denominator = moment.in_ticks ? pc_timer_hz : nanoseconds_per_second;
    // T 656 at 60 fps gives 60 * (119,392 - 119,318) = 4,440, rounded up to frame 1; T 655 gives a
    // negative value, and so frame 0.
    if (numerator <= 0) return 0;
    return (numerator + denominator - 1) / denominator;
}

std::string show_moment_text(ShowMoment moment)
{
    if (moment.in_ticks) return std::to_string(moment.ticks) + "T";
    std::string text = std::to_string(moment.nanoseconds / nanoseconds_per_second);
    std::int64_t fraction = moment.nanoseconds % nanoseconds_per_second;
    if (fraction == 0) return text;
    char digits[16];
    // Nine padded digits keep the leading zeros: 50,000,000 becomes .050000000, then .05. The
    // fraction is not 0 here, so the trimming stops before the point.
    std::snprintf(digits, sizeof digits, ".%09lld", static_cast<long long>(fraction));
    text += digits;
    while (text.back() == '0') text.pop_back();
    return text;
}

ShowMoment show_moment_value(const ToolUsage& usage, const char* name)
{
    ShowMoment moment;
    if (!parse_show_moment(optarg, &moment))
        usage_error(usage, std::string(name) + " must be " + show_moment_forms + ", not " + optarg);
    return moment;
}

ShowMoment show_end_moment()
{
    return ShowMoment{true, 0, show_end};
}

FrameRange frames_between(const ToolUsage& usage, ShowMoment from, ShowMoment to, int frames_per_second)
{
    const std::int64_t show_frames = first_frame_at(show_end_moment(), frames_per_second);
    FrameRange range{first_frame_at(from, frames_per_second), first_frame_at(to, frames_per_second)};
    if (range.end > show_frames) range.end = show_frames;
    if (range.first < range.end) return range;
    // Two moments compare directly only in the same unit; a mixed pair, such as 76.5 and 655T,
    // gets the general message below.
    const bool reversed = from.in_ticks == to.in_ticks &&
                          (from.in_ticks ? to.ticks <= from.ticks : to.nanoseconds <= from.nanoseconds);
    if (reversed) usage_error(usage, "--to must be after --from");
    // From its first frame, at first_frame_count, to show_end's first count.
    const double lasts = static_cast<double>(counts_per_tick * show_end - first_frame_count) / pc_timer_hz;
    char length[32];
    std::snprintf(length, sizeof length, "%.1f", lasts);
    // No value is returned past this point, so usage_error must not return.
    usage_error(usage, "no frame of a " + std::to_string(frames_per_second) + " fps clock lies from " +
                           show_moment_text(from) + " to before " + show_moment_text(to) +
                           " (the show lasts " + length + " s, to " + std::to_string(show_end) + "T)");
}
