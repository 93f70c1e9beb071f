// The terminal's watcher: a child process in a process group of its own (the
// terminal's Ctrl+C and Ctrl+Z are not for it) holding one end of a socket
// pair. Each message is the settings to put back, or none; the end of the
// connection, when this process has ended, is its cue.
#include "platform/native/terminal_guard.h"

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>

namespace {

struct Message {
    int armed;
    termios found;
};
int to_watcher = -1;
volatile sig_atomic_t armed = 0;

void tell_watcher(const Message& m)
{
    // Never SIGPIPE, should the watcher be gone; never a wait, inside a handler.
    if (to_watcher < 0) return;
    while (send(to_watcher, &m, sizeof m, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {}
}

// The child, forked from a process that may have other threads: only
// async-signal-safe calls from here on.
[[noreturn]] void watch(int from_parent)
{
    for (int number : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTTIN}) signal(number, SIG_IGN);
    signal(SIGTTOU, SIG_IGN);  // a background process group may then still set the terminal
    setpgid(0, 0);
    // Nothing of the parent's is held open: not its window's connection, nor
    // the pipe a caller reads its output from.
    if (from_parent != 3) {
        dup2(from_parent, 3);
        from_parent = 3;
    }
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    if (close_range(4, ~0U, 0) != 0)
        for (int fd = 4; fd < 1024; ++fd) close(fd);
    Message last{};
    Message m{};
    for (;;) {
        const ssize_t n = recv(from_parent, &m, sizeof m, 0);
        if (n == static_cast<ssize_t>(sizeof m)) {
            last = m;
        } else if (!(n < 0 && errno == EINTR)) {
            break;
        }
    }
    if (last.armed) tcsetattr(STDIN_FILENO, TCSANOW, &last.found);
    _exit(0);
}

}  // namespace

void terminal_guard_start()
{
    if (to_watcher >= 0 || !isatty(STDIN_FILENO)) return;
    int ends[2];  // packets: every message arrives whole
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[1]);
        watch(ends[0]);
    }
    close(ends[0]);
    if (child < 0) {
        close(ends[1]);
        return;  // no watcher: character mode is still put back at every end a handler sees
    }
    to_watcher = ends[1];
}

void terminal_guard_arm(const termios& found)
{
    armed = 1;
    tell_watcher(Message{1, found});
}

void terminal_guard_disarm()
{
    if (!armed) return;
    tell_watcher(Message{0, termios{}});
    armed = 0;
}
