// The stand-in's monitor in the page: one canvas, at 4:3, showing video
// memory in a graphics mode and the text screen in text mode, drawn by the
// hosts' own text renderer (platform/screen/text_render.h) with the 8x16
// font and the cursor, as the native window draws it. Everything the
// program prints reaches the text screen (page_console.cpp), and a mode
// switch clears it as the card does. A graphics frame is drawn in every
// keyboard check, that is once a frame, and the page then takes its turn;
// the page also keeps the PC timer's reading each frame was drawn for, so
// that a test can ask for the same frame from brondavo-render.
#include <emscripten.h>

#include <cstdint>

#include "platform/pc/keyboard.h"
#include "platform/pc/show_clock.h"
#include "platform/pc/text_screen.h"
#include "platform/screen/text_render.h"
#include "platform/web/host_clock.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_screen.h"
#include "platform/web/page_turn.h"
#include "platform/web/web_host.h"

namespace {

ScreenLayout shown{};
bool graphics = false;
alignas(16) std::uint32_t text_pixels[text_pixels_wide * text_pixels_high];

// `timer` is the PC timer's reading, or -1 when the frame's time is not known.
EM_JS(void, page_draw_screen, (const void* memory, int width, int height, int bits, int pitch, double timer),
      {
          if (Module.brondavoDrawScreen) Module.brondavoDrawScreen(memory, width, height, bits, pitch, timer);
      });
// The text screen as drawn: 640x400 pixels of 32 bits (blue, green, red,
// unused), with the cells and the cursor it was drawn from.
EM_JS(void, page_draw_text, (const void* pixels, int width, int height, const void* cells, int cursor), {
    if (Module.brondavoDrawText) Module.brondavoDrawText(pixels, width, height, cells, cursor);
});

void draw_graphics(std::int64_t timer)
{
    if (!graphics) return;
    page_draw_screen(card_memory, shown.width, shown.height, shown.bits_per_pixel, shown.bytes_per_line,
                     static_cast<double>(timer));
}

void draw_text()
{
    draw_text_screen(text_screen_cells(), text_screen_cursor(), text_pixels);
    page_draw_text(text_pixels, text_pixels_wide, text_pixels_high, text_screen_cells(),
                   text_screen_cursor());
}

bool open_text_screen()
{
    page_keys_start();
    text_screen_clear();
    draw_text();
    return true;
}

bool show(ScreenLayout layout)
{
    page_keys_start();
    shown = layout;
    graphics = true;
    draw_graphics(-1);
    return true;
}

void hide()
{
    graphics = false;
    draw_text();
}

void service()
{
    draw_graphics(show_clock_reading_before_last());
    page_turn();
    take_host_keys();
}

void text_changed()
{
    if (!graphics) draw_text();
}

void wait(int milliseconds)
{
    draw_graphics(-1);
    page_wait(milliseconds);
    take_host_keys();
}

}  // namespace

void page_screen_draw()
{
    draw_graphics(-1);
}

// The canvas gives keys only while it shows a graphics mode; in text mode
// the page's keys are the text keyboard's (terminal.cpp). The text screen
// stays on the canvas after the show, whatever the program prints last:
// the page is the screen, and it stays until the tab goes.
constinit const Display web_display = {
    .open_text_screen = open_text_screen,
    .text_screen_open = [] { return true; },
    .show = show,
    .hide = hide,
    .service = service,
    .text_changed = text_changed,
    .gives_keys = [] { return graphics; },
    .wait = wait,
    .hold_text_screen = draw_text,
    .shutdown = hide,
};
