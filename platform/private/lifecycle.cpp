// Bringing the stand-in PC up and, at any end of the process, down again:
// the timer interrupt stops first, then the window closes and the terminal
// is put back, so nothing runs on into a process that is ending.
#include "platform/private/lifecycle.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/private/console_mirror.h"
#include "platform/private/display.h"
#include "platform/private/host.h"

namespace {

bool headless = false;
std::once_flag started;

void shut_down()
{
    stop_timer_interrupt_thread();
    if (!headless) {
        // With no terminal to read it on, the text screen stays after a show
        // until a key or the window's close, with what is still waiting in
        // standard output's buffer (the frame-rate line) on it. With one, the
        // window goes at once and the line appears in the terminal.
        if (!isatty(STDIN_FILENO) && display_text_screen_open() && display_showed_graphics()) {
            std::fflush(stdout);
            display_hold_text_screen();
        }
        display_shutdown();
    }
    terminal_restore();
}

void start()
{
    install_signal_handlers();
    std::atexit(shut_down);
    if (headless) return;
    start_timer_interrupt_thread();
    // The PC's one screen: a window on the text screen when a display is
    // there, and everything printed appears on it too.
    if (display_open_text_screen()) mirror_console_on_screen();
}

}  // namespace

void platform_start()
{
    std::call_once(started, start);
}

bool platform_is_headless()
{
    return headless;
}

void platform_become_headless()
{
    headless = true;
    stop_timer_interrupt_thread();  // in case something touched the platform before
    platform_start();
}
