/*
 * Draws a progress bar on standard error by rewriting one line in place. progress_start records
 * the start time and whether descriptor 2 is a terminal; when it is not, the later calls return
 * without printing. progress_end moves off the bar's line, so it belongs after the last draw.
 */
#include "tools/brondavo-capture/progress.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double seconds_now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

Progress progress_start(std::int64_t total)
{
    Progress p;
    p.on = isatty(2) != 0;
    // At least 1, since progress_show divides by it.
    p.total = total > 0 ? total : 1;
    p.started = seconds_now();
    return p;
}

void progress_show(Progress* p, std::int64_t done, const char* label)
{
    if (!p->on) return;
    const double now = seconds_now();
    // The last frame is exempt, so the bar ends full.
    if (done < p->total && now - p->last_drawn < 0.1) return;  // ten redraws a second are plenty
    p->last_drawn = now;
    constexpr int width = 30;
    // 45 of 180 frames give 45 * 30 / 180 = 7 cells.
    const int filled = static_cast<int>(done * width / p->total);
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '-';
    bar[width] = 0;
    const double elapsed = now - p->started;
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    const int eta = rate > 0 ? static_cast<int>(static_cast<double>(p->total - done) / rate) : 0;
    std::fprintf(stderr, "\r[%s] %3d%%  %lld/%lld frames  %5.1f fps  eta %d:%02d  %-12s", bar,
                 static_cast<int>(done * 100 / p->total), static_cast<long long>(done),
                 static_cast<long long>(p->total), rate, eta / 60, eta % 60, label);
    std::fflush(stderr);
}

void progress_end(Progress* p)
{
    if (!p->on) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
