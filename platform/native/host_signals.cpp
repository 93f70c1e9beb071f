// POSIX signals: whatever ends or stops the process leaves the terminal as found.
#include "platform/native/native_host.h"

#include <errno.h>
#include <signal.h>

#include <initializer_list>

#include "platform/native/terminal.h"

namespace {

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

}  // namespace

void install_signal_handlers()
{
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) handle(number, on_fatal_signal);
    handle(SIGTSTP, on_stop_signal);
}
