// The program's side of the monitor: what the window shows is handed over as
// complete frames, and only when the display has asked for one and the
// picture has changed, so that the frame loop pays two tests per frame and
// never waits, and a paused show or a waiting prompt publishes nothing. A
// frame reaches the window through the keyboard's check (service), the PC's
// one event of every frame; the text screen as it changes. The window's own
// thread (display_window.h) draws it.
#include <SDL.h>

#include <cstring>

#include "platform/native/display_window.h"
#include "platform/native/frame_exchange.h"
#include "platform/native/native_host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/show_clock.h"
#include "platform/pc/text_screen.h"

namespace {

bool text_screen = false;  // the window opened at start-up and shows the text screen in text mode
bool graphics = false;     // a graphics mode is shown
ScreenLayout shown{};
std::uint64_t handed_picture = 0;  // pictures_presented() at the last graphics hand-over

void hand_over_text()
{
    FrameSlot* slot = frame_to_fill();
    slot->layout = text_mode_layout;
    slot->cursor = text_screen_cursor();
    std::memcpy(slot->pixels, text_screen_cells(), text_memory_bytes);
    publish_frame();
}

void hand_over_graphics()
{
    handed_picture = pictures_presented();
    FrameSlot* slot = frame_to_fill();
    slot->layout = shown;
    slot->cursor = -1;
    std::memcpy(slot->pixels, card_memory, static_cast<std::size_t>(shown.bytes_per_line) * shown.height);
    publish_frame();
}

bool open_text_screen()
{
    if (window_running()) return text_screen;
    if (!window_start(true)) return false;
    text_screen = true;
    text_screen_clear();
    hand_over_text();
    window_set_visible(true);
    return true;
}

bool text_screen_open()
{
    return text_screen && window_running();
}

bool show(ScreenLayout layout)
{
    if (!window_running() && !window_start(false)) return false;
    shown = layout;
    graphics = true;
    hand_over_graphics();
    window_set_visible(true);
    return true;
}

void hide()
{
    if (!window_running()) return;
    graphics = false;
    if (text_screen)
        hand_over_text();
    else
        window_set_visible(false);
}

// The text screen is handed over as it changes (text_changed), a graphics
// picture once a new one may have been presented.
void service()
{
    if (!window_running()) return;
    if (graphics && frame_wanted() && pictures_presented() != handed_picture) hand_over_graphics();
    take_host_keys();
}

void text_changed()
{
    if (text_screen && !graphics && window_running()) hand_over_text();
}

// The window gives keys in graphics mode, and in text mode too when it shows
// the text screen.
bool gives_keys()
{
    return window_running() && (graphics || text_screen);
}

void wait(int milliseconds)
{
    service();
    wait_for_host_key(milliseconds);
    take_host_keys();
}

// Nobody sees a window of SDL's drivers without a display (asked for by
// name, as a test does): no key can come to end a hold there.
bool seen_by_nobody()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr &&
           (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

void hold_text_screen()
{
    if (!text_screen_open() || seen_by_nobody()) return;
    hand_over_text();
    while (host_keys_waiting() == 0 && !host_close_was_requested()) wait_for_host_key(1000);
}

void shutdown()
{
    window_stop();
    text_screen = graphics = false;
}

}  // namespace

constinit const Display native_display = {
    .open_text_screen = open_text_screen,
    .text_screen_open = text_screen_open,
    .show = show,
    .hide = hide,
    .service = service,
    .text_changed = text_changed,
    .gives_keys = gives_keys,
    .wait = wait,
    .hold_text_screen = hold_text_screen,
    .shutdown = shutdown,
};
