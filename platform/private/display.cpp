// The stand-in's monitor: an SDL2 window that shows video memory as the
// current mode lays it out, at the 4:3 shape of the monitors of the time.
// Like a monitor it refreshes at its own rate, here whenever the program
// looks at the keyboard and a refresh is due; nobody ever waits for it.
#include "platform/private/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/private/keyboard.h"
#include "platform/private/sdl_keys.h"

namespace {

constexpr Uint32 refresh_interval_ms = 15;  // about 66 Hz

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* screen = nullptr;     // video memory, one texel per pixel
SDL_Texture* prescaled = nullptr;  // the same, each pixel an exact k x k block
int prescale = 0;
int max_texture_side = 4096;
ScreenLayout shown{};
bool visible = false;
bool video_up = false;
Uint32 last_refresh = 0;

bool fail(const char* what)
{
    std::fprintf(stderr, "brondavo: no window for the video mode: %s: %s\n", what, SDL_GetError());
    return false;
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

// The default window: the largest whole multiple of 320x240 that leaves a
// margin of the desktop free.
void default_size(int* w, int* h)
{
    SDL_Rect desk{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
    const int k = std::max(1, std::min(desk.w * 9 / 10 / 320, desk.h * 9 / 10 / 240));
    *w = 320 * k;
    *h = 240 * k;
}

bool open_window()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the program never waits for the monitor
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    video_up = true;
    // Without a display SDL falls back to drawing into memory nobody sees;
    // that is no window (unless asked for by name).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0) &&
        (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0)) {
        SDL_SetError("no display to open it on");
        return fail("SDL video");
    }
    int w = 0, h = 0;
    default_size(&w, &h);
    window = SDL_CreateWindow("brondavo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return fail("window");
    SDL_SetWindowMinimumSize(window, 320, 240);
    // Hidden until the renderer is made: making it may replace the window
    // underneath (for another visual), which must not happen on screen.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return fail("renderer");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        max_texture_side = std::min(info.max_texture_width, info.max_texture_height);
    return true;
}

bool make_screen_texture(ScreenLayout layout)
{
    if (screen != nullptr) SDL_DestroyTexture(screen);
    screen = SDL_CreateTexture(renderer, texture_format(layout.bits_per_pixel), SDL_TEXTUREACCESS_STREAMING,
                               layout.width, layout.height);
    if (screen == nullptr) return fail("texture");
    SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
    if (prescaled != nullptr) SDL_DestroyTexture(prescaled);
    prescaled = nullptr;
    prescale = 0;
    shown = layout;
    return true;
}

// The 4:3 picture area inside the window, centred, black around it.
SDL_Rect viewport()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect r{0, 0, w, w * 3 / 4};
    if (r.h > h) r = SDL_Rect{0, 0, h * 4 / 3, h};
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// Nearest-neighbour to an exact whole multiple at least as large as the
// area, then smoothly down to the area: sharp pixels, every row as tall.
void refresh()
{
    const SDL_Rect area = viewport();
    const int largest =
        std::max(1, std::min(max_texture_side / shown.width, max_texture_side / shown.height));
    const int want = std::clamp(
        std::max((area.w + shown.width - 1) / shown.width, (area.h + shown.height - 1) / shown.height), 1,
        largest);
    if (want != prescale || prescaled == nullptr) {
        if (prescaled != nullptr) SDL_DestroyTexture(prescaled);
        prescaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                      shown.width * want, shown.height * want);
        if (prescaled != nullptr) SDL_SetTextureScaleMode(prescaled, SDL_ScaleModeLinear);
        prescale = want;
    }
    SDL_UpdateTexture(screen, nullptr, card_memory, shown.bytes_per_line);
    SDL_Texture* picture = screen;
    if (prescaled != nullptr && SDL_SetRenderTarget(renderer, prescaled) == 0) {
        SDL_RenderCopy(renderer, screen, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        picture = prescaled;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &area);
    SDL_RenderPresent(renderer);
    last_refresh = SDL_GetTicks();
}

void take_events()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            host_close_requested();
        } else if (e.type == SDL_KEYDOWN) {
            const int code = pc_key_of_sdl(e.key.keysym);
            if (code >= 0) host_key_pressed(code);
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            last_refresh = 0;  // redraw at once
        } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
            prescale = 0;
        }
    }
    take_host_keys();
}

}  // namespace

bool display_show(ScreenLayout layout)
{
    if (window == nullptr && !open_window()) {
        display_shutdown();
        return false;
    }
    if (screen == nullptr || layout.width != shown.width || layout.height != shown.height ||
        layout.bits_per_pixel != shown.bits_per_pixel) {
        if (!make_screen_texture(layout)) return false;
    }
    shown = layout;
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    visible = true;
    last_refresh = 0;
    take_events();
    return true;
}

void display_hide()
{
    if (window == nullptr) return;
    SDL_HideWindow(window);
    visible = false;
    take_events();
}

void display_service()
{
    if (window == nullptr) return;
    take_events();
    if (visible && (last_refresh == 0 || SDL_GetTicks() - last_refresh >= refresh_interval_ms)) refresh();
}

void display_wait(int milliseconds)
{
    if (window == nullptr) return;
    SDL_WaitEventTimeout(nullptr, milliseconds);
    display_service();
}

void display_shutdown()
{
    if (prescaled != nullptr) SDL_DestroyTexture(prescaled);
    if (screen != nullptr) SDL_DestroyTexture(screen);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    prescaled = screen = nullptr;
    renderer = nullptr;
    window = nullptr;
    if (video_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_up = false;
    visible = false;
}
