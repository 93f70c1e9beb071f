#include "platform/native/osd_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/screen/text_font.h"

namespace {

constexpr int columns_for_scale = 80;
constexpr int margin_cells = 1;         // a character's width of room at either end
constexpr int timeline_rows = 8;        // the timeline's row, in font pixels
constexpr int timeline_reach_rows = 8;  // how far above or below it a press still counts

constexpr char gap[] = "   ";  // between the pieces of a line

// As many of `pieces`, from the first, as fit in `room` characters, three
// spaces apart: a piece is shown whole or not at all (but the first, cut
// when nothing else fits).
void join_fitting(const char* const* pieces, int count, int room, char (&out)[osd_line_bytes])
{
    out[0] = 0;
    int length = 0;
    for (int k = 0; k < count; ++k) {
        const int more =
            (k > 0 ? static_cast<int>(sizeof gap) - 1 : 0) + static_cast<int>(std::strlen(pieces[k]));
        if (length + more > room) break;
        length += std::snprintf(out + length, sizeof out - static_cast<std::size_t>(length), "%s%s",
                                k > 0 ? gap : "", pieces[k]);
    }
    if (length == 0 && count > 0) std::snprintf(out, sizeof out, "%.*s", std::max(0, room), pieces[0]);
}

// `left`'s pieces and `right` on one line of `columns` characters, `right`
// at its end; `right` is left out when not even the first piece fits beside it.
void arrange(const char* const* pieces, int count, const char* right, int columns,
             char (&line)[osd_line_bytes])
{
    columns = std::clamp(columns, 0, osd_max_columns);
    const int r = static_cast<int>(std::strlen(right));
    char left[osd_line_bytes];
    if (r > 0 && count > 0 && static_cast<int>(std::strlen(pieces[0])) + 2 + r <= columns) {
        join_fitting(pieces, count, columns - r - 2, left);
        std::snprintf(line, sizeof line, "%-*s%s", columns - r, left, right);
        return;
    }
    join_fitting(pieces, count, columns, line);
}

}  // namespace

OsdLayout osd_layout(SDL_Rect area)
{
    OsdLayout o{};
    o.scale = std::max(1, area.w / (columns_for_scale * font_width));
    const int cell_w = font_width * o.scale, cell_h = font_height * o.scale;
    o.columns = std::clamp(area.w / cell_w - 2 * margin_cells, 0, osd_max_columns);
    const int left = area.x + margin_cells * cell_w;
    const int width = o.columns * cell_w;
    const int timeline_h = timeline_rows * o.scale;
    const int band_h = cell_h / 2 + 2 * cell_h + cell_h / 2 + timeline_h + cell_h / 2;
    o.band = SDL_Rect{area.x, area.y + area.h - band_h, area.w, band_h};
    o.lines[0] = SDL_Rect{left, o.band.y + cell_h / 2, width, cell_h};
    o.lines[1] = SDL_Rect{left, o.lines[0].y + cell_h, width, cell_h};
    o.timeline = SDL_Rect{left, o.lines[1].y + cell_h + cell_h / 2, width, timeline_h};
    o.message = SDL_Rect{left, area.y + cell_h / 2, width, cell_h};
    return o;
}

double timeline_fraction(SDL_Rect timeline, int x)
{
    if (timeline.w <= 1) return 0;
    return std::clamp(static_cast<double>(x - timeline.x) / (timeline.w - 1), 0.0, 1.0);
}

int timeline_x(SDL_Rect timeline, double fraction)
{
    return timeline.x + static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * (timeline.w - 1)));
}

double timeline_position(const OsdState& s, std::int32_t t)
{
    if (s.timeline_end <= s.timeline_start) return 0;
    return static_cast<double>(t - s.timeline_start) / (s.timeline_end - s.timeline_start);
}

bool on_timeline(const OsdLayout& o, int x, int y)
{
    const int reach = timeline_reach_rows * o.scale;
    return x >= o.timeline.x - reach && x < o.timeline.x + o.timeline.w + reach &&
           y >= o.timeline.y - reach && y < o.timeline.y + o.timeline.h + reach;
}

void osd_lines(const OsdState& s, int columns, char (&first)[osd_line_bytes], char (&second)[osd_line_bytes])
{
    char seconds[32], t[32], frame[80], state[32], speed[32] = "", scene[osd_line_bytes];
    // Cut to the millisecond, not rounded, so that given to a tool's --from
    // the seconds shown name the frame shown (the nanosecond's allowance
    // keeps a whole millisecond that the double holds a hair below).
    std::snprintf(seconds, sizeof seconds, "%8.3f s", std::floor(s.seconds * 1000.0 + 1e-6) / 1000.0);
    std::snprintf(t, sizeof t, "T %d", s.t);
    std::snprintf(frame, sizeof frame, "frame %lld of %lld at %d fps", static_cast<long long>(s.frame),
                  static_cast<long long>(s.frame_count), s.frames_per_second);
    if (s.speed_divisor > 1) std::snprintf(speed, sizeof speed, "1/%d speed", s.speed_divisor);
    std::snprintf(state, sizeof state, "%s%s%s", s.paused ? "paused" : "", s.paused && speed[0] ? ", " : "",
                  speed);
    const char* const times[] = {seconds, t, frame};
    arrange(times, s.frame >= 0 ? 3 : 2, state, columns, first);
    std::snprintf(scene, sizeof scene, "scene %d of %d: %s", s.scene, s.scene_count,
                  s.scene_name != nullptr ? s.scene_name : "");
    const char* const scenes[] = {scene};
    arrange(scenes, 1, s.note, columns, second);
}

void screenshot_confirmation(bool saved, const char* what, char (&line)[osd_text_bytes])
{
    const char* said = saved ? "saved" : "screenshot not saved:";
    const int room = static_cast<int>(sizeof line - std::strlen(said) - 2);
    const int length = static_cast<int>(std::strlen(what));
    if (length <= room)
        std::snprintf(line, sizeof line, "%s %.*s", said, room, what);
    else
        std::snprintf(line, sizeof line, "%s ...%.*s", said, room - 3, what + length - (room - 3));
}

void osd_message_line(const OsdState& s, int columns, char (&line)[osd_line_bytes])
{
    const char* const message[] = {s.message};
    arrange(message, 1, "", columns, line);
}
