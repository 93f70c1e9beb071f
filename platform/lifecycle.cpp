// Bringing the stand-in PC up and, at any end of the process, down again:
// the timer interrupt stops first, then the window closes and the terminal
// is put back, so nothing runs on into a process that is ending.
#include <errno.h>
#include <signal.h>

#include <cstdlib>
#include <mutex>

#include "platform/display.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/terminal.h"

namespace {

bool headless = false;
std::once_flag started;

void shut_down()
{
    stop_timer_interrupt_thread();
    if (!headless) display_shutdown();
    terminal_restore();
}

// Ctrl+C, a hang-up or a kill: the terminal is put back, then the signal
// ends the process as it would have.
void on_fatal_signal(int number)
{
    terminal_restore();
    signal(number, SIG_DFL);
    raise(number);
}

// Ctrl+Z: stopped with the terminal as found, and back to character mode
// on continuing if a key wait was under way.
void on_stop_signal(int number)
{
    const int saved_errno = errno;
    const int was = terminal_suspend();
    signal(number, SIG_DFL);
    raise(number);  // stops here until continued
    signal(number, on_stop_signal);
    terminal_resume(was);
    errno = saved_errno;
}

void handle(int number, void (*handler)(int))
{
    struct sigaction action {};
    struct sigaction found {};
    sigaction(number, nullptr, &found);
    if (found.sa_handler == SIG_IGN) return;  // e.g. started in the background with nohup
    action.sa_handler = handler;
    action.sa_flags = SA_NODEFER;  // the signal raised again inside the handler acts at once
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

void start()
{
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) handle(number, on_fatal_signal);
    handle(SIGTSTP, on_stop_signal);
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

void platform_select_headless()
{
    headless = true;
    stop_timer_interrupt_thread();  // in case something touched the platform before
    platform_start();
}
