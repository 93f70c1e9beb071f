// Bringing the stand-in PC up and, at any end of the process, down again:
// the timer interrupt stops first, then the screen closes and the terminal
// is put back, so nothing runs on into a process that is ending.
#include "platform/pc/lifecycle.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/pc/console_mirror.h"

namespace {

// Read by IRQ 0's thread too (a handler reads the PC timer).
std::atomic<const Host*> chosen{nullptr};
std::once_flag started;

void shut_down()
{
    host().clock->stop_timer_interrupt();
    const Display& display = *host().display;
    // With no terminal to read it on, the text screen stays at every end
    // (after the show, a refused prompt, a start-up that failed) until a
    // key or the window's close, with what is still waiting in standard
    // output's buffer (the frame-rate line, a message) on it. With one, the
    // window goes at once and the lines appear in the terminal.
    if (!isatty(STDIN_FILENO) && display.text_screen_open()) {
        std::fflush(stdout);
        display.hold_text_screen();
    }
    display.shutdown();
    host().terminal->restore();
}

void start()
{
    host().install_signal_handlers();
    std::atexit(shut_down);
    host().clock->start_timer_interrupt();
    // The PC's one screen: a window on the text screen when a display is
    // there, and everything printed appears on it too.
    if (host().display->open_text_screen()) mirror_console_on_screen();
}

}  // namespace

void platform_start()
{
    std::call_once(started, start);
}

const Host& host()
{
    const Host* h = chosen.load(std::memory_order_acquire);
    return h != nullptr ? *h : build_host();
}

void platform_start_on(const Host& next)
{
    host().clock->stop_timer_interrupt();  // in case something touched the platform before
    chosen.store(&next, std::memory_order_release);
    platform_start();
}
