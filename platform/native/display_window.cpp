// The display thread. Everything SDL does with the window happens here, so
// the program's thread never waits on the renderer or the X server: it hands
// over frames (frame_exchange.h) and takes keys (keyboard.h), nothing more.
#include "platform/native/display_window.h"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/native/frame_exchange.h"
#include "platform/native/screenshot.h"
#include "platform/native/sdl_keys.h"
#include "platform/native/signals_blocked.h"
#include "platform/native/window_icon.h"
#include "platform/native/window_manager.h"
#include "platform/pc/keyboard.h"
#include "platform/screen/screen_picture.h"
#include "platform/screen/text_render.h"

namespace {

constexpr int display_niceness = 10;
std::thread display_thread;
std::atomic<bool> stop{false};
std::atomic<bool> running{false};
std::atomic<bool> want_visible{false};

// Start-up result, from the display thread to window_start.
std::mutex start_lock;
std::condition_variable start_done;
bool start_answered = false;
bool start_ok = false;
char start_error[256] = "";

// The display thread's own state.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* screen = nullptr;     // the frame, one texel per pixel
SDL_Texture* prescaled = nullptr;  // the same, each pixel an exact kx by ky block
int prescale_x = 0, prescale_y = 0;
int max_texture_side = 4096;
ScreenLayout texture_layout{};
const FrameSlot* current = nullptr;
bool visible = false;
bool fullscreen = false;
Uint64 refresh_ns = 16666667;
alignas(64) std::uint32_t text_pixels[text_pixels_wide * text_pixels_high];

void fail_start(const char* what)
{
    std::snprintf(start_error, sizeof start_error, "%s: %s", what, SDL_GetError());
}

Uint32 texture_format(int bits_per_pixel)
{
    switch (bits_per_pixel) {
        case 32:
        case 0:                             // the text screen, drawn at 32 bits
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
    int w = 0, h = 0;
    default_size(&w, &h);
    window = SDL_CreateWindow("brondavo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        fail_start("window");
        return false;
    }
    SDL_SetWindowMinimumSize(window, 320, 240);
    set_window_icon(window);
    // Hidden until the renderer is made: making it may replace the window
    // underneath (for another visual), which must not happen on screen.
    renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        fail_start("renderer");
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        max_texture_side = std::min(info.max_texture_width, info.max_texture_height);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 24)
        refresh_ns = 1000000000ULL / static_cast<Uint64>(mode.refresh_rate);
    return true;
}

void close_window()
{
    if (prescaled != nullptr) SDL_DestroyTexture(prescaled);
    if (screen != nullptr) SDL_DestroyTexture(screen);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    prescaled = screen = nullptr;
    renderer = nullptr;
    window = nullptr;
}

// The picture's size in pixels: the text screen is drawn at 640x400.
int picture_width(const ScreenLayout& l)
{
    return shows_text(l) ? text_pixels_wide : l.width;
}
int picture_height(const ScreenLayout& l)
{
    return shows_text(l) ? text_pixels_high : l.height;
}

bool same_texture(const ScreenLayout& a, const ScreenLayout& b)
{
    return shows_text(a) ? shows_text(b)
                         : !shows_text(b) && a.width == b.width && a.height == b.height &&
                               a.bits_per_pixel == b.bits_per_pixel;
}

// The frame into the screen texture.
void upload(const FrameSlot& frame)
{
    if (screen == nullptr || !same_texture(frame.layout, texture_layout)) {
        if (screen != nullptr) SDL_DestroyTexture(screen);
        if (prescaled != nullptr) SDL_DestroyTexture(prescaled);
        prescaled = nullptr;
        prescale_x = prescale_y = 0;
        screen = SDL_CreateTexture(
            renderer, texture_format(shows_text(frame.layout) ? 0 : frame.layout.bits_per_pixel),
            SDL_TEXTUREACCESS_STREAMING, picture_width(frame.layout), picture_height(frame.layout));
        if (screen == nullptr) return;
        SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
        texture_layout = frame.layout;
    }
    if (shows_text(frame.layout)) {
        draw_text_screen(frame.pixels, frame.cursor, text_pixels);
        SDL_UpdateTexture(screen, nullptr, text_pixels, text_pixels_wide * 4);
    } else {
        SDL_UpdateTexture(screen, nullptr, frame.pixels, frame.layout.bytes_per_line);
    }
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

// Nearest-neighbour to whole multiples at least as large as the area (each
// axis its own), then smoothly down to the area: sharp pixels, every row as
// tall as every other. When the area is already a whole multiple, straight.
void draw()
{
    const SDL_Rect area = viewport();
    const int w = picture_width(texture_layout), h = picture_height(texture_layout);
    const int want_x = std::clamp((area.w + w - 1) / w, 1, std::max(1, max_texture_side / w));
    const int want_y = std::clamp((area.h + h - 1) / h, 1, std::max(1, max_texture_side / h));
    const bool exact = area.w == w * want_x && area.h == h * want_y;
    SDL_Texture* picture = screen;
    if (!exact) {
        if (want_x != prescale_x || want_y != prescale_y || prescaled == nullptr) {
            if (prescaled != nullptr) SDL_DestroyTexture(prescaled);
            prescaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                          w * want_x, h * want_y);
            if (prescaled != nullptr) SDL_SetTextureScaleMode(prescaled, SDL_ScaleModeLinear);
            prescale_x = want_x;
            prescale_y = want_y;
        }
        if (prescaled != nullptr && SDL_SetRenderTarget(renderer, prescaled) == 0) {
            SDL_RenderCopy(renderer, screen, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            picture = prescaled;
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &area);
    SDL_RenderPresent(renderer);
}

// Desktop fullscreen is the window manager's to grant. Without one (a bare
// X server) the window fills the desktop by itself: borderless, at the
// desktop's corner, its size; and goes back where it was.
SDL_Rect windowed{};
bool filled_by_hand = false;

void toggle_fullscreen()
{
    fullscreen = !fullscreen;
    if (fullscreen) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        SDL_Rect desk{};
        if (window_manager_present(window) ||
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &desk) != 0) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, desk.x, desk.y);
        SDL_SetWindowSize(window, desk.w, desk.h);
        filled_by_hand = true;
        return;
    }
    if (!filled_by_hand) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    filled_by_hand = false;
}

void save_screen()
{
    if (current == nullptr) return;
    const ScreenLayout& l = current->layout;
    if (shows_text(l)) {
        draw_text_screen(current->pixels, current->cursor, text_pixels);
        save_screenshot(screen_picture_of_text(text_pixels, text_pixels_wide, text_pixels_high));
    } else {
        save_screenshot(screen_picture_of_frame(current->pixels, l));
    }
}

// Alt+Enter, F11 and F12 belong to the monitor, not to the PC.
bool host_key(const SDL_KeyboardEvent& key)
{
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt)) {
        if (!key.repeat) toggle_fullscreen();
        return true;
    }
    if (sym == SDLK_F12) {
        if (!key.repeat) save_screen();
        return true;
    }
    return false;
}

// Returns true when the picture must be drawn again.
bool take_events()
{
    bool redraw = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            host_close_requested();
        } else if (e.type == SDL_KEYDOWN) {
            if (host_key(e.key)) continue;
            const int code = pc_key_of_sdl(e.key.keysym);
            if (code >= 0) host_key_pressed(code);
        } else if (e.type == SDL_WINDOWEVENT) {
            redraw = true;
        } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
            prescale_x = prescale_y = 0;
            redraw = true;
        }
    }
    return redraw;
}

// Once a refresh: events, the newest frame, and a present in step with the
// monitor. Where vsync does not hold the present back (a virtual display, a
// driver without it) the loop holds itself to the refresh rate, so events
// are polled and frames taken at most once a refresh either way.
void run()
{
    using clock = std::chrono::steady_clock;
    bool redraw = true;
    while (!stop.load(std::memory_order_acquire)) {
        const auto loop_start = clock::now();
        const bool show = want_visible.load(std::memory_order_acquire);
        if (show != visible) {
            visible = show;
            if (visible) {
                SDL_ShowWindow(window);
                SDL_RaiseWindow(window);
            } else {
                SDL_HideWindow(window);
            }
            redraw = true;
        }
        // The newest frame before the events, so that F12 saves what the
        // program has handed over by now.
        if (const FrameSlot* frame = take_newest_frame()) {
            current = frame;
            upload(*frame);
            redraw = true;
        }
        redraw = take_events() || redraw;
        want_frame();
        if (visible && redraw && screen != nullptr) {
            draw();
            redraw = false;
        }
        const auto period = std::chrono::nanoseconds(refresh_ns);
        const auto spent = clock::now() - loop_start;
        if (spent < period * 3 / 4) std::this_thread::sleep_for(period - spent);
    }
}

void thread_main()
{
    // The show's loop comes first: on a machine with few cores the display
    // (and the renderer's own threads, which inherit this) takes what the
    // loop leaves, never the other way round.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), display_niceness);
    const bool ok = open_window();
    {
        const std::lock_guard<std::mutex> held(start_lock);
        start_answered = true;
        start_ok = ok;
    }
    start_done.notify_all();
    if (ok) run();
    close_window();
    SDL_TLSCleanup();  // SDL's per-thread data (its error text) lives on a thread SDL did not start
}

}  // namespace

bool window_start(bool quiet)
{
    if (running.load()) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
    auto fail = [quiet](const char* what) {
        if (!quiet) std::fprintf(stderr, "brondavo: no window for the video mode: %s\n", what);
        return false;
    };
    // With no display named, SDL would try each of its drivers in turn, and
    // the Wayland client library complains on stderr as it fails.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((named == nullptr || *named == 0) && (x11 == nullptr || *x11 == 0) &&
        (wayland == nullptr || *wayland == 0))
        return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        char reason[300];
        std::snprintf(reason, sizeof reason, "SDL video: %s", SDL_GetError());
        return fail(reason);
    }
    // Without a display SDL falls back to drawing into memory nobody sees;
    // that is no window (unless asked for by name).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0) &&
        (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("SDL video: no display to open it on");
    }
    stop.store(false);
    start_answered = false;
    display_thread = started_without_signals([] { return std::thread(thread_main); });
    bool ok = false;
    {
        std::unique_lock<std::mutex> held(start_lock);
        start_done.wait(held, [] { return start_answered; });
        ok = start_ok;
    }
    if (!ok) {
        display_thread.join();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(start_error);
    }
    running.store(true);
    return true;
}

bool window_running()
{
    return running.load(std::memory_order_relaxed);
}

void window_set_visible(bool show)
{
    want_visible.store(show, std::memory_order_release);
}

void window_stop()
{
    if (!running.load()) return;
    stop.store(true, std::memory_order_release);
    if (display_thread.get_id() == std::this_thread::get_id()) {
        display_thread
            .detach();  // exit() from inside the display thread (Xlib's fatal error): the process ends around it
        return;
    }
    display_thread.join();
    running.store(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
