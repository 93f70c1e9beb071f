#include "platform/web/web_host.h"

namespace {

constinit const Host web_host = {
    .clock = &web_clock,
    .display = &web_display,
    .terminal = &web_terminal,
    .sound = &web_sound_output,
    .install_signal_handlers = [] {},  // a page has no process signals: closing the tab simply ends it
};

}  // namespace

const Host& build_host()
{
    return web_host;
}
