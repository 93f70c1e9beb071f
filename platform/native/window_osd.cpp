/*
 * Draws the viewer's display over the picture: a dark band with two lines of text and a timeline,
 * and apart from it a message, each with its own time to fade. osd_update copies the viewer's
 * state and moves the end times; osd_changed compares what would be drawn now with what osd_draw
 * last recorded, so that unchanged frames need no drawing. The pointer calls keep the band up and
 * turn a press on the timeline into a drag that seeks. They all share the variables below without
 * a lock, so they belong on one thread.
 */
#include "platform/native/window_osd.h"

#include <algorithm>
#include <cstring>

#include "platform/native/osd_layout.h"
#include "platform/screen/text_font.h"
#include "platform/viewer.h"

namespace {

constexpr std::uint64_t shown_ms = 2000;    // after a viewer key, the pointer or a seek
constexpr std::uint64_t message_ms = 3000;  // a message
constexpr std::uint64_t fade_ms = 250;      // the last of either, fading out
constexpr int opaque = 255;
constexpr int band_opacity = 176;  // the band darkens the picture behind the words

struct Colour {
    Uint8 r, g, b;
};
constexpr Colour track_colour{96, 96, 96};
constexpr Colour played_colour{208, 208, 208};
constexpr Colour mark_colour{255, 200, 64};
constexpr Colour handle_colour{255, 255, 255};

// As of the last osd_update; drawing and pointer calls both go by this copy.
OsdState state{};
// The counters' values at the last osd_update: growth beyond them starts a new showing.
std::uint64_t seen_attention = 0;
std::uint64_t seen_message = 0;
std::uint64_t shown_until = 0;
std::uint64_t message_until = 0;
bool dragging = false;

// What was drawn last, to tell whether to draw again.
int drawn_opacity = 0;
int drawn_message_opacity = 0;
std::uint64_t drawn_serial = 0;

// One texture a line of text, in the font's own pixels, white on clear.
constexpr int line_count = 3;
constexpr int line_texture_width = osd_max_columns * font_width;
SDL_Texture* line_textures[line_count] = {};
char line_texts[line_count][osd_line_bytes] = {};
// One buffer serves all the lines, as SDL_UpdateTexture copies the pixels before it returns.
alignas(64) std::uint32_t line_pixels[line_texture_width * font_height];

// Opaque until the last 250 ms, then falling evenly: with 125 ms left, 255 * 125 / 250 = 127. The
// time is compared first because the unsigned difference would wrap once `until` has passed.
int fading(std::uint64_t until, std::uint64_t now)
{
    if (now >= until) return 0;
    if (until - now >= fade_ms) return opaque;
    return static_cast<int>(opaque * (until - now) / fade_ms);
}

// A pinned display or a drag overrides the end time.
int band_opacity_now(std::uint64_t now)
{
    if (!state.running) return 0;
    if (state.pinned || dragging) return opaque;
    return fading(shown_until, now);
}

// Unlike the band, a message does not need the show to be running.
int message_opacity_now(std::uint64_t now)
{
    return state.message[0] != 0 ? fading(message_until, now) : 0;
}

void fill(SDL_Renderer* renderer, SDL_Rect r, Colour c, int alpha)
{
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, static_cast<Uint8>(alpha));
    SDL_RenderFillRect(renderer, &r);
}

bool make_line_texture(SDL_Renderer* renderer, int k)
{
    if (line_textures[k] != nullptr) return true;
    line_textures[k] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         line_texture_width, font_height);
    if (line_textures[k] == nullptr) return false;
    SDL_SetTextureBlendMode(line_textures[k], SDL_BLENDMODE_BLEND);
    // Nearest scaling keeps each font pixel a sharp block.
    SDL_SetTextureScaleMode(line_textures[k], SDL_ScaleModeNearest);
    // The remembered text must match the texture's content, or draw_line would skip a needed
    // upload: both start empty.
    line_texts[k][0] = 0;
    SDL_UpdateTexture(line_textures[k], nullptr, std::memset(line_pixels, 0, sizeof line_pixels),
                      line_texture_width * 4);
    return true;
}

// `text` at the top left of `cell`, each font pixel a block of scale x scale.
void draw_line(SDL_Renderer* renderer, int k, const char* text, SDL_Rect cell, int scale, int alpha)
{
    if (!make_line_texture(renderer, k)) return;
    const int length = static_cast<int>(std::strlen(text));
    // The glyphs are drawn anew only when the text differs; a fade changes just the alpha below.
    if (std::strcmp(text, line_texts[k]) != 0) {
        for (int y = 0; y < font_height; ++y)
            for (int c = 0; c < osd_max_columns; ++c) {
                // Columns past the end of the text are cleared, so a shorter line leaves nothing
                // of the longer one before it.
                const std::uint8_t bits = c < length ? font_glyph(static_cast<unsigned char>(text[c]))[y] : 0;
                // The top bit is the leftmost pixel: 0xC0 lights the first two.
                for (int x = 0; x < font_width; ++x)
                    line_pixels[y * line_texture_width + c * font_width + x] =
                        (bits & (0x80 >> x)) != 0 ? 0xFFFFFFFFu : 0;
            }
        SDL_UpdateTexture(line_textures[k], nullptr, line_pixels, line_texture_width * 4);
        std::memcpy(line_texts[k], text, static_cast<std::size_t>(length) + 1);
    }
    if (length == 0) return;
    SDL_SetTextureAlphaMod(line_textures[k], static_cast<Uint8>(alpha));
    const SDL_Rect from{0, 0, length * font_width, font_height};
    const SDL_Rect to{cell.x, cell.y, length * font_width * scale, font_height * scale};
    SDL_RenderCopy(renderer, line_textures[k], &from, &to);
}

// The track, the part played, a mark at each scene's start and the handle
// at the picture's place.
void draw_timeline(SDL_Renderer* renderer, const OsdLayout& o, int alpha)
{
    const SDL_Rect& bar = o.timeline;
    const int s = o.scale;
    // The middle quarter of the bar: with a height of 16 it starts 6 down and is 4 high. A very
    // low bar still gets one pixel.
    const SDL_Rect track{bar.x, bar.y + bar.h * 3 / 8, bar.w, std::max(1, bar.h / 4)};
    const int at = timeline_x(bar, state.position);
    fill(renderer, track, track_colour, alpha);
    fill(renderer, SDL_Rect{track.x, track.y, at - track.x, track.h}, played_colour, alpha);
    for (int k = 0; k < std::min(state.scene_count, osd_scene_max); ++k) {
        const int x = timeline_x(bar, timeline_position(state, state.scene_starts[k]));
        fill(renderer, SDL_Rect{x, bar.y, s, bar.h}, mark_colour, alpha);
    }
    // Drawn last, over the marks, and centred on `at`: at scale 2 it covers at - 2 to at + 2.
    fill(renderer, SDL_Rect{at - s, bar.y - s, 2 * s + 1, bar.h + 2 * s}, handle_colour, alpha);
}

void seek_at(int x, SDL_Rect area)
{
    viewer_seek_to(timeline_fraction(osd_layout(area).timeline, x));
}

}  // namespace

void osd_update(std::uint64_t now)
{
    state = viewer_osd();
    // Both only grow while the show runs (the viewer starts them again only
    // for tests).
    if (state.attention > seen_attention) shown_until = now + shown_ms;
    if (state.message_serial > seen_message) message_until = now + message_ms;
    // Copied even when smaller, so a counter that starts again is followed from its new value.
    seen_attention = state.attention;
    seen_message = state.message_serial;
}

bool osd_changed(std::uint64_t now)
{
    const int opacity = band_opacity_now(now), message_opacity = message_opacity_now(now);
    // The serial counts only while something is visible. The step to opacity 0 is a change as
    // well, which gets the last faint image cleared away.
    return opacity != drawn_opacity || message_opacity != drawn_message_opacity ||
           ((opacity > 0 || message_opacity > 0) && state.serial != drawn_serial);
}

void osd_draw(SDL_Renderer* renderer, SDL_Rect area, std::uint64_t now)
{
    // Recorded before the early return, so that a draw with nothing to show also settles
    // osd_changed.
    drawn_opacity = band_opacity_now(now);
    drawn_message_opacity = message_opacity_now(now);
    drawn_serial = state.serial;
    if (drawn_opacity == 0 && drawn_message_opacity == 0) return;
    const OsdLayout o = osd_layout(area);
    const int cell_h = font_height * o.scale;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (drawn_opacity > 0) {
        // The two opacities multiply: halfway through a fade, 176 * 127 / 255 = 87.
        fill(renderer, o.band, Colour{0, 0, 0}, band_opacity * drawn_opacity / opaque);
        char first[osd_line_bytes], second[osd_line_bytes];
        osd_lines(state, o.columns, first, second);
        draw_line(renderer, 0, first, o.lines[0], o.scale, drawn_opacity);
        draw_line(renderer, 1, second, o.lines[1], o.scale, drawn_opacity);
        draw_timeline(renderer, o, drawn_opacity);
    }
    if (drawn_message_opacity > 0) {
        char line[osd_line_bytes];
        osd_message_line(state, o.columns, line);
        // Two cells high, with half a cell above the words and half below.
        const SDL_Rect behind{area.x, o.message.y - cell_h / 2, area.w, 2 * cell_h};
        fill(renderer, behind, Colour{0, 0, 0}, band_opacity * drawn_message_opacity / opaque);
        draw_line(renderer, 2, line, o.message, o.scale, drawn_message_opacity);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void osd_end()
{
    for (SDL_Texture*& t : line_textures) {
        // Cleared pointers let make_line_texture build the textures again, for a new renderer too.
        if (t != nullptr) SDL_DestroyTexture(t);
        t = nullptr;
    }
}

void osd_pointer_moved(int x, int, SDL_Rect area, std::uint64_t now)
{
    if (!state.running) return;
    // The later time wins, so a pointer move never cuts a showing short.
    shown_until = std::max(shown_until, now + shown_ms);
    // The height is ignored, so a drag goes on when the pointer leaves the bar.
    if (dragging) seek_at(x, area);
}

bool osd_pressed(int x, int y, SDL_Rect area, std::uint64_t now)
{
    // False leaves the press to the caller.
    if (!state.running || !on_timeline(osd_layout(area), x, y)) return false;
    dragging = true;
    shown_until = std::max(shown_until, now + shown_ms);
    seek_at(x, area);
    return true;
}

void osd_released(std::uint64_t now)
{
    if (!dragging) return;
    dragging = false;
    // The end time may have passed during a long drag; without this the band would vanish on
    // release.
    shown_until = std::max(shown_until, now + shown_ms);
}
