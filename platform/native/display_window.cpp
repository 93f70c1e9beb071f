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
#include "platform/native/osd_layout.h"
#include "platform/native/screenshot.h"
#include "platform/native/sdl_keys.h"
#include "platform/native/signals_blocked.h"
#include "platform/native/viewer_keys.h"
#include "platform/native/window_icon.h"
#include "platform/native/window_osd.h"
#include "platform/native/window_picture.h"
#include "platform/native/window_place.h"
#include "platform/native/window_renderer.h"
#include "platform/pc/keyboard.h"
#include "platform/show_options.h"
#include "platform/viewer.h"

namespace {

constexpr int display_niceness = 10;
constexpr char desktop_id[] = "org.brondavo.Brondavo";  // packaging/org.brondavo.Brondavo.desktop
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
bool visible = false;
Uint64 refresh_ns = 16666667;

void fail_start(const char* what)
{
    std::snprintf(start_error, sizeof start_error, "%s: %s", what, SDL_GetError());
}

bool create_window(int display)
{
    window = create_placed_window(show_options().window, display);
    if (window == nullptr) {
        fail_start("window");
        return false;
    }
    set_window_icon(window);
    return true;
}

// Hidden until the renderer is made: making it may replace the window
// underneath (for another visual), which must not happen on screen.
bool open_window()
{
    const int display = window_display(show_options().window);
    if (!create_window(display)) return false;
    renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (renderer != nullptr && renders_on_processor(renderer) && !renderer_named()) {
        // A GL that draws in software (llvmpipe, where there is no GPU
        // driver) spends a core on the two passes of scaling at 1280x960.
        // SDL's own renderer into the window's memory, with no GL behind it,
        // makes only the smooth pass, and cheaply; the window it had was
        // made for GL, so it is made again.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!create_window(display)) return false;
    }
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        fail_start("renderer");
        return false;
    }
    int max_texture_side = 4096;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        max_texture_side = std::min(info.max_texture_width, info.max_texture_height);
    picture_begin(renderer,
                  renders_on_processor(renderer) ? Prescaling::by_processor : Prescaling::by_renderer,
                  max_texture_side);
    SDL_DisplayMode mode{};
    const bool refresh_known =
        SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
        mode.refresh_rate >= 24;
    if (refresh_known) refresh_ns = 1000000000ULL / static_cast<Uint64>(mode.refresh_rate);
    viewer_display_refresh(refresh_known ? mode.refresh_rate : 0);
    return true;
}

void close_window()
{
    osd_end();
    picture_end();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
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

void draw(std::uint64_t now_ms)
{
    const SDL_Rect area = viewport();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    picture_draw(area);
    osd_draw(renderer, area, now_ms);
    SDL_RenderPresent(renderer);
}

// The pointer's place in the renderer's pixels (more than the window's
// points on a display that scales).
SDL_Point output_point(int x, int y)
{
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window, &window_w, &window_h);
    SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
    if (window_w <= 0 || window_h <= 0) return SDL_Point{x, y};
    return SDL_Point{x * output_w / window_w, y * output_h / window_h};
}

// F12: the frame as the picture shows it, never the display over it.
void save_screen()
{
    if (picture_shown() && !save_screenshot(picture_as_rgb())) viewer_message("screenshot not saved");
}

// Each F12's outcome, once its thread has written it, as the display's line.
void confirm_screenshots()
{
    static ScreenshotOutcome outcome;
    while (take_screenshot_outcome(&outcome)) {
        char line[osd_text_bytes];
        screenshot_confirmation(outcome.saved, outcome.saved ? outcome.path : outcome.reason, line);
        viewer_message(line);
    }
}

// Alt+Enter, F11 and F12 belong to the monitor, not to the PC.
bool host_key(const SDL_KeyboardEvent& key)
{
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt)) {
        if (!key.repeat) toggle_fullscreen(window);
        return true;
    }
    if (sym == SDLK_F12) {
        if (!key.repeat) save_screen();
        return true;
    }
    return false;
}

// A key pressed in the window: the monitor's, the viewer's (in graphics
// mode only: in text mode every key answers the program) or the PC's.
void key_pressed(const SDL_KeyboardEvent& key)
{
    if (host_key(key)) return;
    if (picture_shown() && !picture_shows_text()) {
        const ViewerKey viewer = viewer_key_of_sdl(key.keysym, key.repeat != 0);
        if (viewer.viewers) {
            if (viewer.commands) viewer_command(viewer.command);
            return;
        }
    }
    const int code = pc_key_of_sdl(key.keysym);
    if (code >= 0) host_key_pressed(code);
}

// Returns true when the picture must be drawn again.
bool take_events(std::uint64_t now_ms)
{
    bool redraw = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            host_close_requested();
        } else if (e.type == SDL_KEYDOWN) {
            key_pressed(e.key);
        } else if (e.type == SDL_MOUSEMOTION) {
            const SDL_Point p = output_point(e.motion.x, e.motion.y);
            osd_pointer_moved(p.x, p.y, viewport(), now_ms);
        } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
            const SDL_Point p = output_point(e.button.x, e.button.y);
            osd_pressed(p.x, p.y, viewport(), now_ms);
        } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
            osd_released(now_ms);
        } else if (e.type == SDL_WINDOWEVENT) {
            redraw = true;
        } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
            picture_lost();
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
                place_before_showing(window, show_options().window);
                SDL_ShowWindow(window);
                SDL_RaiseWindow(window);
            } else {
                SDL_HideWindow(window);
            }
            redraw = true;
        }
        const std::uint64_t now_ms = SDL_GetTicks64();
        confirm_screenshots();
        osd_update(now_ms);
        // The newest frame before the events, so that F12 saves what the
        // program has handed over by now.
        if (const FrameSlot* frame = take_newest_frame()) redraw = picture_take(*frame) || redraw;
        redraw = take_events(now_ms) || redraw;
        want_frame();
        redraw = osd_changed(now_ms) || redraw;
        if (visible && redraw && picture_shown()) {
            draw(now_ms);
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
    // Docks pair a window with its launcher by the window's class (X11) and
    // app id (Wayland): the desktop entry's name. SDL 2.26 takes both from
    // the environment only, not from its hints; one the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", desktop_id, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", desktop_id, 0);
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
