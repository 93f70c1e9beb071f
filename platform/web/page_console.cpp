// Standard output in the page: the C library hands every byte written to
// it to the page (page.js gives emscripten's file system its output
// function), which passes it back here. On the PC the program's output is
// the text screen: each byte goes there, as the BIOS teletype writes it,
// and the canvas shows the result. A message printed before the program
// has touched the PC (a pack that cannot be opened) starts the PC first, so
// that it appears on a cleared screen as on any other.
#include <emscripten.h>

#include "platform/pc/lifecycle.h"
#include "platform/pc/text_screen.h"
#include "platform/web/web_host.h"

extern "C" EMSCRIPTEN_KEEPALIVE void page_console_byte(int byte)
{
    platform_start();
    const char c = static_cast<char>(byte);
    text_screen_write(&c, 1);
    web_display.text_changed();
}
