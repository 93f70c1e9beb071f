#include "platform/headless/headless_host.h"

#include "platform/headless/headless_clock.h"
#include "platform/pc/keyboard.h"

namespace {

// A graphics mode is "shown" in video memory alone, which the caller reads;
// a wait is for keys or commands given from another thread.
constinit const Display no_screen = {
    .open_text_screen = [] { return false; },
    .text_screen_open = [] { return false; },
    .show = [](ScreenLayout) { return true; },
    .hide = [] {},
    .service = [] {},
    .text_changed = [] {},
    .gives_keys = [] { return false; },
    .wait =
        [](int milliseconds) {
            wait_for_host_key(milliseconds);
            take_host_keys();
        },
    .hold_text_screen = [] {},
    .shutdown = [] {},
};

// The caller pushes keys into the BIOS's ring itself.
constinit const Terminal no_terminal = {
    .poll_keys = [](bool) {},
    .wait_key = [](int, bool) { return false; },
    .can_give_keys = [] { return false; },
    .restore = [] {},
};

}  // namespace

Host headless_host(const SoundOutput* sound)
{
    return Host{
        .clock = &headless_clock,
        .display = &no_screen,
        .terminal = &no_terminal,
        .sound = sound,
        .install_signal_handlers = [] {},
    };
}
