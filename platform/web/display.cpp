// The stand-in's monitor in the page: video memory drawn on a canvas in
// the current layout, shown at 4:3 with square pixels kept crisp (the page's
// CSS); text mode shows the page's console instead. The canvas is drawn in
// every keyboard check, that is once a frame, and the page then takes its
// turn; the page also keeps the time each frame was drawn for, so that a
// test can ask for the same frame from brondavo-render.
#include "platform/private/display.h"

#include <emscripten.h>

#include "platform/private/keyboard.h"
#include "platform/web/host_clock.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_turn.h"

namespace {

ScreenLayout shown{};
bool visible = false;

EM_JS(void, page_show_screen, (int graphics, int width, int height), {
    if (Module.brondavoShowScreen) Module.brondavoShowScreen(graphics, width, height);
});

EM_JS(void, page_draw_screen, (const void* memory, int width, int height, int bits, int pitch, int time), {
    if (Module.brondavoDrawScreen) Module.brondavoDrawScreen(memory, width, height, bits, pitch, time);
});

void draw(int time)
{
    if (visible)
        page_draw_screen(card_memory, shown.width, shown.height, shown.bits_per_pixel, shown.bytes_per_line,
                         time);
}

}  // namespace

bool display_show(ScreenLayout layout)
{
    page_keys_start();
    shown = layout;
    visible = true;
    page_show_screen(1, layout.width, layout.height);
    draw(-1);
    return true;
}

void display_hide()
{
    visible = false;
    page_show_screen(0, 0, 0);
}

void display_service()
{
    draw(previous_reading_ticks());
    page_turn();
    take_host_keys();
}

void display_wait(int milliseconds)
{
    draw(-1);
    page_wait(milliseconds);
    take_host_keys();
}

void display_shutdown()
{
    display_hide();
}

// The page's console is the text screen: no window of the stand-in's own shows it.
bool display_open_text_screen()
{
    return false;
}
bool display_text_screen_open()
{
    return false;
}
void display_text_changed() {}
bool display_showed_graphics()
{
    return false;
}
void display_hold_text_screen() {}
