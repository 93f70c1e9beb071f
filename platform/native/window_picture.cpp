#include "platform/native/window_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/native/prescale.h"
#include "platform/screen/text_render.h"

namespace {

SDL_Renderer* renderer = nullptr;
Prescaling prescaling = Prescaling::by_renderer;
int max_texture_side = 4096;

// The frame last taken, kept: its slot goes back to the program's side of
// the exchange as soon as a newer frame is taken.
bool kept_any = false;
ScreenLayout kept_layout{};
int kept_cursor = -1;
alignas(64) std::uint8_t kept[frame_slot_bytes];

// The picture as 32-bit pixels where the frame is not so already: the text
// screen drawn, or another depth widened as the renderer would.
constexpr int largest_picture_pixels = frame_slot_bytes / 4;
alignas(64) std::uint32_t widened[largest_picture_pixels];

SDL_Texture* screen = nullptr;     // by the renderer: the frame, one texel per pixel, in its own format
SDL_Texture* prescaled = nullptr;  // the whole multiples, smoothed into the area
int block_x = 0, block_y = 0;
bool screen_stale = true;     // the frame is not yet in `screen`
bool prescaled_stale = true;  // nor in `prescaled`

std::size_t frame_bytes(const ScreenLayout& l)
{
    return shows_text(l) ? text_memory_bytes : static_cast<std::size_t>(l.bytes_per_line) * l.height;
}

bool same_layout(const ScreenLayout& a, const ScreenLayout& b)
{
    return a.mode_number == b.mode_number && a.width == b.width && a.height == b.height &&
           a.bits_per_pixel == b.bits_per_pixel && a.bytes_per_line == b.bytes_per_line;
}

// The picture's size in pixels: the text screen is drawn at 640x400.
int picture_width()
{
    return shows_text(kept_layout) ? text_pixels_wide : kept_layout.width;
}
int picture_height()
{
    return shows_text(kept_layout) ? text_pixels_high : kept_layout.height;
}

Uint32 texture_format(int bits_per_pixel)
{
    switch (bits_per_pixel) {
        case 32:
            return SDL_PIXELFORMAT_RGB888;  // bytes blue, green, red, reserved
        case 24:
            return SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red
        case 16:
            return SDL_PIXELFORMAT_RGB565;
        case 15:
            return SDL_PIXELFORMAT_RGB555;
        default:
            return SDL_PIXELFORMAT_RGB332;  // no palette is ever loaded: show the index bits as colour
    }
}

// The kept frame as 32-bit pixels (blue, green, red, unused), as the
// renderer shows them. Another depth is widened here, for the processor's
// prescaling only: the renderer takes video memory in its own format.
Pixels32 picture32()
{
    const int w = picture_width(), h = picture_height();
    if (!shows_text(kept_layout)) {
        if (kept_layout.bits_per_pixel == 32)
            return Pixels32{reinterpret_cast<std::uint32_t*>(kept), w, h, kept_layout.bytes_per_line};
        const ScreenPicture rgb = screen_picture_of_frame(kept, kept_layout);
        for (int k = 0; k < rgb.width * rgb.height; ++k)
            widened[k] = static_cast<std::uint32_t>(rgb.rgb[k * 3]) << 16 |
                         static_cast<std::uint32_t>(rgb.rgb[k * 3 + 1]) << 8 | rgb.rgb[k * 3 + 2];
    }
    return Pixels32{widened, w, h, w * 4};
}

void drop(SDL_Texture** texture)
{
    if (*texture != nullptr) SDL_DestroyTexture(*texture);
    *texture = nullptr;
}

// The frame, one texel per pixel: the text screen as drawn, video memory in
// its own format.
bool upload_screen()
{
    if (screen == nullptr) {
        const Uint32 format = shows_text(kept_layout) ? static_cast<Uint32>(SDL_PIXELFORMAT_RGB888)
                                                      : texture_format(kept_layout.bits_per_pixel);
        screen = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, picture_width(),
                                   picture_height());
        if (screen == nullptr) return false;
        SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
        screen_stale = true;
    }
    if (screen_stale) {
        if (shows_text(kept_layout))
            SDL_UpdateTexture(screen, nullptr, widened, text_pixels_wide * 4);
        else
            SDL_UpdateTexture(screen, nullptr, kept, kept_layout.bytes_per_line);
        screen_stale = false;
    }
    return true;
}

bool make_prescaled(int w, int h, int access)
{
    if (prescaled == nullptr) {
        prescaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, w, h);
        if (prescaled == nullptr) return false;
        SDL_SetTextureScaleMode(prescaled, SDL_ScaleModeLinear);
        prescaled_stale = true;
    }
    return true;
}

// The whole multiples drawn by the renderer into a target texture.
SDL_Texture* prescale_by_renderer(int w, int h)
{
    if (!make_prescaled(w, h, SDL_TEXTUREACCESS_TARGET)) return screen;
    if (prescaled_stale) {
        if (SDL_SetRenderTarget(renderer, prescaled) != 0) return screen;
        SDL_RenderCopy(renderer, screen, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        prescaled_stale = false;
    }
    return prescaled;
}

// The whole multiples written by the processor straight into a streaming
// texture's memory.
SDL_Texture* prescale_by_processor(int w, int h)
{
    if (!make_prescaled(w, h, SDL_TEXTUREACCESS_STREAMING)) return nullptr;
    if (prescaled_stale) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(prescaled, nullptr, &pixels, &pitch) != 0) return nullptr;
        prescale(picture32(), Pixels32{static_cast<std::uint32_t*>(pixels), w, h, pitch}, block_x, block_y);
        SDL_UnlockTexture(prescaled);
        prescaled_stale = false;
    }
    return prescaled;
}

}  // namespace

void picture_begin(SDL_Renderer* r, Prescaling way, int max_side)
{
    renderer = r;
    prescaling = way;
    max_texture_side = max_side;
    block_x = block_y = 0;
    screen_stale = prescaled_stale = true;
}

void picture_end()
{
    drop(&prescaled);
    drop(&screen);
    renderer = nullptr;
}

bool picture_take(const FrameSlot& frame)
{
    const std::size_t bytes = frame_bytes(frame.layout);
    const bool same_shape = kept_any && same_layout(frame.layout, kept_layout);
    if (same_shape && frame.cursor == kept_cursor && std::memcmp(frame.pixels, kept, bytes) == 0)
        return false;
    std::memcpy(kept, frame.pixels, bytes);
    kept_layout = frame.layout;
    kept_cursor = frame.cursor;
    kept_any = true;
    if (shows_text(kept_layout)) draw_text_screen(kept, kept_cursor, widened);
    if (!same_shape) {
        drop(&screen);
        drop(&prescaled);
        block_x = block_y = 0;
    }
    screen_stale = prescaled_stale = true;
    return true;
}

bool picture_shown()
{
    return kept_any;
}

bool picture_shows_text()
{
    return kept_any && shows_text(kept_layout);
}

void picture_draw(SDL_Rect area)
{
    if (!kept_any || renderer == nullptr) return;
    const int w = picture_width(), h = picture_height();
    const int want_x = std::clamp((area.w + w - 1) / w, 1, std::max(1, max_texture_side / w));
    const int want_y = std::clamp((area.h + h - 1) / h, 1, std::max(1, max_texture_side / h));
    if (want_x != block_x || want_y != block_y) {
        drop(&prescaled);
        block_x = want_x;
        block_y = want_y;
    }
    SDL_Texture* picture = nullptr;
    if (prescaling == Prescaling::by_processor) {
        picture = prescale_by_processor(w * block_x, h * block_y);
    } else if (upload_screen()) {
        // When the area is already a whole multiple, straight.
        const bool exact = area.w == w * block_x && area.h == h * block_y;
        picture = exact ? screen : prescale_by_renderer(w * block_x, h * block_y);
    }
    if (picture != nullptr) SDL_RenderCopy(renderer, picture, nullptr, &area);
}

void picture_lost()
{
    drop(&prescaled);
    drop(&screen);
    block_x = block_y = 0;
}

ScreenPicture picture_as_rgb()
{
    if (shows_text(kept_layout)) return screen_picture_of_text(widened, text_pixels_wide, text_pixels_high);
    return screen_picture_of_frame(kept, kept_layout);
}
