// The stand-in's monitor in the page: video memory drawn on a canvas in
// the current layout, shown at 4:3 with square pixels kept crisp (the page's
// CSS); text mode shows the page's console instead. The canvas is drawn in
// every keyboard check, that is once a frame, and the page then takes its
// turn; the page also keeps the PC timer's reading each frame was drawn for,
// so that a test can ask for the same frame from brondavo-render.
#include <emscripten.h>

#include "platform/pc/keyboard.h"
#include "platform/web/host_clock.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_turn.h"
#include "platform/web/web_host.h"

namespace {

ScreenLayout shown{};
bool visible = false;

EM_JS(void, page_show_screen, (int graphics, int width, int height), {
    if (Module.brondavoShowScreen) Module.brondavoShowScreen(graphics, width, height);
});

// `timer` is the PC timer's reading, or -1 when the frame's time is not known.
EM_JS(void, page_draw_screen, (const void* memory, int width, int height, int bits, int pitch, double timer),
      {
          if (Module.brondavoDrawScreen) Module.brondavoDrawScreen(memory, width, height, bits, pitch, timer);
      });

void draw(std::int64_t timer)
{
    if (visible)
        page_draw_screen(card_memory, shown.width, shown.height, shown.bits_per_pixel, shown.bytes_per_line,
                         static_cast<double>(timer));
}

bool show(ScreenLayout layout)
{
    page_keys_start();
    shown = layout;
    visible = true;
    page_show_screen(1, layout.width, layout.height);
    draw(-1);
    return true;
}

void hide()
{
    visible = false;
    page_show_screen(0, 0, 0);
}

void service()
{
    draw(previous_timer_reading());
    page_turn();
    take_host_keys();
}

void wait(int milliseconds)
{
    draw(-1);
    page_wait(milliseconds);
    take_host_keys();
}

}  // namespace

// The page's console is the text screen: no window of the stand-in's own
// shows it, and the canvas gives keys only while it shows a graphics mode.
constinit const Display web_display = {
    .open_text_screen = [] { return false; },
    .text_screen_open = [] { return false; },
    .show = show,
    .hide = hide,
    .service = service,
    .text_changed = [] {},
    .gives_keys = [] { return visible; },
    .wait = wait,
    .hold_text_screen = [] {},
    .shutdown = hide,
};
