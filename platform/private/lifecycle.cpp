// Bringing the stand-in PC up and, at any end of the process, down again:
// the timer interrupt stops first, then the window closes and the terminal
// is put back, so nothing runs on into a process that is ending.
#include "platform/private/lifecycle.h"

#include <cstdlib>
#include <mutex>

#include "platform/private/host.h"

namespace {

bool headless = false;
std::once_flag started;

void shut_down()
{
    stop_timer_interrupt_thread();
    if (!headless) display_shutdown();
    terminal_restore();
}

void start()
{
    install_signal_handlers();
    std::atexit(shut_down);
    if (!headless) start_timer_interrupt_thread();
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
