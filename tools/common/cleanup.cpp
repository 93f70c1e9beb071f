// Everything here may run inside a signal handler, so it uses only
// async-signal-safe calls on fixed tables: no allocation, no stdio.
#include "tools/common/cleanup.h"

#include "platform/options.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int max_paths = 16;
constexpr int max_path_length = 4096;

struct Entry {
    // An entry counts only while this is set. cleanup_add sets it last, after the path and the
    // kind are filled in.
    volatile std::sig_atomic_t used;
    bool directory;
    char path[max_path_length];
};

Entry entries[max_paths];
volatile pid_t child_pid = 0;
// Blocking, the handler's own mask and the installing all walk this list, so a signal added here
// is covered in all three.
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Blocks the ending signals while the tables change.
struct SignalsHeld {
    sigset_t old;
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : ending_signals) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old);
    }
    // Putting the old mask back, rather than unblocking the signals, lets holds nest and respects
    // what the caller had blocked.
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old, nullptr); }
};

// The layout of the records getdents64 fills in. d_name is declared with one byte but runs on to
// its terminating zero, within d_reclen bytes.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Empties the directory open as `fd` (the tools' temporary directories hold
// at most two levels), then closes it.
void empty_directory(int fd, int depth)
{
    alignas(8) char buffer[4096];
    for (;;) {
        // The raw system call takes the place of opendir and readdir, which may allocate memory.
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        // Rewinding only after a removal makes the loop end: entries that cannot be removed are
        // read past, not tried for ever.
        bool removed_any = false;
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            at += d->d_reclen;
            const char* name = d->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            // Everything is tried as a file first, so a symbolic link is removed itself and not
            // followed. A directory fails here and is emptied below.
            if (unlinkat(fd, name, 0) == 0) {
                removed_any = true;
                continue;
            }
            // Each level holds a 4096-byte buffer on the stack and an open descriptor. Depths 0 to
            // 8 make nine levels, 36 KiB of buffers at most.
            if (depth < 8) {
                const int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) empty_directory(sub, depth + 1);
            }
            if (unlinkat(fd, name, AT_REMOVEDIR) == 0) removed_any = true;
        }
        // Removing entries while reading may skip some: read again from the start.
        if (removed_any) lseek(fd, 0, SEEK_SET);
    }
    close(fd);
}

void remove_everything()
{
    const pid_t child = child_pid;
    if (child > 0) {
        kill(child, SIGKILL);
        // A signal may interrupt the wait; it is taken up again, because the files may go only
        // when the child has ended.
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
        child_pid = 0;
    }
    for (Entry& e : entries) {
        if (!e.used) continue;
        if (e.directory) {
            const int fd = open(e.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) empty_directory(fd, 0);
            rmdir(e.path);
        } else {
            unlink(e.path);
        }
        e.used = 0;
    }
}

// End as the signal would have ended the tool, for the caller to see.
void end_by(int number)
{
    std::signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    // Inside the handler the signal is still blocked, and raise would only leave it pending until
    // the handler returned.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(number);
}

void on_ending_signal(int number)
{
    const int saved = errno;
    remove_everything();
    end_by(number);
    errno = saved;
}

}  // namespace

void cleanup_on_signals(bool on_sigpipe)
{
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    // With all of them blocked during the handler, a second signal cannot start another clean-up
    // in the middle of the first.
    for (int s : ending_signals) sigaddset(&action.sa_mask, s);
    for (int s : ending_signals) {
        if (s == SIGPIPE && !on_sigpipe) {
            std::signal(SIGPIPE, SIG_IGN);
            continue;
        }
        sigaction(s, &action, nullptr);
    }
}

int cleanup_add(const char* path, bool directory)
{
    before_usage_exit(cleanup_now);  // a usage error found after outputs were opened
    // The terminating zero needs a byte too, so 4095 bytes is the longest path kept.
    if (std::strlen(path) >= max_path_length) return -1;
    SignalsHeld held;
    for (int i = 0; i < max_paths; ++i) {
        if (entries[i].used) continue;
        std::strcpy(entries[i].path, path);
        entries[i].directory = directory;
        entries[i].used = 1;
        return i;
    }
    return -1;
}

void cleanup_forget(int slot)
{
    // Lets callers pass the -1 of a slot they never got.
    if (slot < 0 || slot >= max_paths) return;
    SignalsHeld held;
    entries[slot].used = 0;
}

void cleanup_set_child(pid_t pid)
{
    before_usage_exit(cleanup_now);
    SignalsHeld held;
    child_pid = pid;
}

void cleanup_now()
{
    SignalsHeld held;
    remove_everything();
}

void fail_cleanly(const char* tool, const std::string& message)
{
    cleanup_now();
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    std::exit(1);
}

void cleanup_and_end_by(int number)
{
    cleanup_now();
    end_by(number);
    // Reached only if the signal did not end the process; the status is then the one a shell shows
    // for it, 141 for SIGPIPE (13).
    _exit(128 + number);
}
