/*
 * Keeps one status line on standard error up to date, rewriting it in place with a carriage
 * return. progress_start starts the clock and notes whether there is a terminal; progress_pre_roll
 * and progress_written pass their counts to draw, which limits the pace and has progress_line
 * build the text; progress_end closes the line. The caller's Progress carries the state between
 * calls, and pre-roll counts belong before the first written one.
 */
#include "tools/common/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

double seconds_now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

namespace {

int terminal_columns()
{
    winsize size{};
    if (ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

std::string clock_text(double seconds)
{
    // Rounds to the nearest second: 75.4 becomes 1:15 and 3725 becomes 1:02:05.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

void draw(Progress* p, std::int64_t done, std::int64_t total, bool force)
{
    if (!p->on) return;
    const double now = seconds_now();
    if (!force && now - p->last_drawn < 0.1) return;  // ten redraws a second are plenty
    p->last_drawn = now;
    const std::string line = progress_line(terminal_columns(), p->capturing, done, total, now - p->started);
    // Spaces over what a longer earlier line left; the cursor stays on the line.
    const int pad =
        p->last_length > static_cast<int>(line.size()) ? p->last_length - static_cast<int>(line.size()) : 0;
    // With 70 characters before and 64 now, six spaces wipe the rest, and the second print brings
    // the cursor back to the end of the text.
    std::fprintf(stderr, "\r%s%*s", line.c_str(), pad, "");
    if (pad > 0) std::fprintf(stderr, "\r%s", line.c_str());
    p->last_length = static_cast<int>(line.size());
    std::fflush(stderr);
}

}  // namespace

std::string progress_line(int columns, bool capturing, std::int64_t done, std::int64_t total, double elapsed)
{
    // A rate from less than half a second of work says nothing yet; the
    // fields keep their widths so the bar does not jump as they change.
    const bool measured = elapsed >= 0.5 && done > 0;
    const double rate = measured ? static_cast<double>(done) / elapsed : 0;
    const int digits = static_cast<int>(std::to_string(total).size());
    char rate_text[32] = "   - fps";
    if (measured) std::snprintf(rate_text, sizeof rate_text, "%4.0f fps", rate);
    char count[64];
    std::snprintf(count, sizeof count, "%*lld/%lld frames", digits, static_cast<long long>(done),
                  static_cast<long long>(total));
    // Each field whole or not at all, in the order shown; where the terminal
    // is narrow the least telling go first (the bar, then by `rank`).
    struct Field {
        std::string text;
        int rank;  // 0 stays longest
    };
    std::vector<Field> fields;
    if (capturing) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%3d%%",
                      static_cast<int>(total > 0 ? done * 100 / total : 100));
        // `measured` implies that done is above 0, so the rate is not zero here. After 50 of 200
        // frames in 2 seconds the rate is 25, and the remaining 150 give 0:06.
        const std::string eta = measured ? clock_text(static_cast<double>(total - done) / rate) : "-:--";
        char eta_text[32];
        std::snprintf(eta_text, sizeof eta_text, "eta %5s", eta.c_str());
        fields = {{"capture ", 0}, {percent, 1}, {count, 3}, {rate_text, 4}, {eta_text, 2}};
    } else {
        fields = {{"pre-roll", 0}, {count, 1}, {"before the start", 2}, {rate_text, 3}};
    }
    // The last column stays free: writing into it makes some terminals wrap.
    const int room = columns - 1;
    // Room is given out by rank, but the text is joined in list order. In that example at 30
    // columns the room is 29: the label takes 8, the percentage with its space 5 and the time left
    // 10, after which neither count nor rate fits.
    std::vector<bool> shown(fields.size(), false);
    int used = 0;
    for (int rank = 0; rank < static_cast<int>(fields.size()); ++rank)
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int width = static_cast<int>(fields[i].text.size()) + (used > 0 ? 1 : 0);
            if (fields[i].rank == rank && used + width <= room) {
                shown[i] = true;
                used += width;
            }
        }
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!shown[i]) continue;
        if (!line.empty()) line += ' ';
        line += fields[i].text;
        // Three characters go to a space and the brackets. The same example at 80 columns has 79 -
        // 47 - 3 = 29 left, of which 50 * 29 / 200 = 7 are filled.
        const int bar = room - used - 3;
        if (i == 0 && bar >= 8) {
            const int filled = total > 0 ? static_cast<int>(done * bar / total) : bar;
            line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
                    std::string(static_cast<std::size_t>(bar - filled), '-') + "]";
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

Progress progress_start(std::int64_t pre_roll, std::int64_t total)
{
    Progress p;
    p.on = isatty(2) != 0;
    p.pre_roll = pre_roll;
    p.total = total;
    p.started = seconds_now();
    p.capturing = pre_roll == 0;
    return p;
}

void progress_pre_roll(Progress* p, std::int64_t drawn)
{
    // The last count is forced past the time limit, so that the line ends on the full number.
    draw(p, drawn, p->pre_roll, drawn == p->pre_roll);
}

void progress_written(Progress* p, std::int64_t written)
{
    if (!p->capturing) {
        p->capturing = true;
        // The rate and the time left count from the first written frame, without the pre-roll.
        p->started = seconds_now();
        // Puts the last drawing over a tenth of a second back, so the first capture line appears
        // at once.
        p->last_drawn = -1;
    }
    draw(p, written, p->total, written == p->total);
}

void progress_end(Progress* p)
{
    if (!p->on) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
