#include "tools/brondavo-capture/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

constexpr std::size_t kept_log_bytes = 1 << 16;
// Above every number a child is given, so that one dup2 never overwrites
// what a later one copies.
constexpr int out_of_the_way = 64;

// The child's side, between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(pid_t parent, const std::vector<int>& moved, const std::vector<int>& theirs,
                               int log, int report, char* const* argv)
{
    // Dies with the capture, even by SIGKILL; a capture already gone means no child.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    // The capture's handlers would remove its files: this process is not it.
    // What is ignored stays ignored, as exec would leave it.
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN && old.sa_handler != SIG_DFL)
            signal(s, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    bool ok = dup2(log, 2) == 2;
    for (std::size_t i = 0; ok && i < moved.size(); ++i) ok = dup2(moved[i], theirs[i]) == theirs[i];
    if (ok) execve(argv[0], argv, environ);
    const int reason = errno;
    [[maybe_unused]] const ssize_t told = write(report, &reason, sizeof reason);
    _exit(127);
}

}  // namespace

std::string find_on_path(const char* name)
{
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry means the current directory.
        const std::string candidate =
            (end == start ? std::string(".") : dirs.substr(start, end - start)) + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

int make_memory_file(const char* name)
{
    return memfd_create(name, MFD_CLOEXEC);
}

std::string memory_file_text(int fd)
{
    std::string text;
    char buffer[4096];
    for (off_t at = 0; text.size() < kept_log_bytes;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    if (text.size() > kept_log_bytes) text.resize(kept_log_bytes);
    return text;
}

ChildProcess start_child(const std::vector<std::string>& arguments, const std::vector<ChildDescriptor>& fds)
{
    ChildProcess child;
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<int> moved, theirs;
    for (const ChildDescriptor& d : fds) {
        moved.push_back(fcntl(d.ours, F_DUPFD_CLOEXEC, out_of_the_way));
        theirs.push_back(d.theirs);
    }
    const int log = make_memory_file("ffmpeg-errors");
    int report[2] = {-1, -1};
    bool ready = log >= 0 && pipe2(report, O_CLOEXEC) == 0;
    for (const int fd : moved) ready = ready && fd >= 0;
    pid_t pid = -1;
    if (ready) {
        // No handler of ours may run in the child before it has put them aside.
        sigset_t all, previous;
        sigfillset(&all);
        sigprocmask(SIG_SETMASK, &all, &previous);
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) become_child(parent, moved, theirs, log, report[1], argv.data());
        sigprocmask(SIG_SETMASK, &previous, nullptr);
    }
    const int reason = errno;
    for (const int fd : moved)
        if (fd >= 0) close(fd);
    if (report[1] >= 0) close(report[1]);
    if (pid > 0) {
        // The report pipe closes on exec: nothing read means the child runs.
        int failed = 0;
        ssize_t n;
        do n = read(report[0], &failed, sizeof failed);
        while (n < 0 && errno == EINTR);
        if (n == sizeof failed) {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
            errno = failed;
            pid = -1;
        } else {
            child.pid = pid;
            child.log = log;
        }
    } else {
        errno = reason;
    }
    if (report[0] >= 0) close(report[0]);
    if (child.pid < 0 && log >= 0) close(log);
    return child;
}

bool make_wide_pipe(int* read_end, int* write_end)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    int size = 1 << 20;
    if (std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
        if (std::fscanf(limit, "%d", &size) != 1) size = 1 << 20;
        std::fclose(limit);
    }
    if (size > (1 << 20)) size = 1 << 20;
    fcntl(fds[1], F_SETPIPE_SZ, size);  // a narrower pipe still works, only with more waits
    *read_end = fds[0];
    *write_end = fds[1];
    return true;
}

bool write_all(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

ChildEnd finish_child(ChildProcess* child)
{
    ChildEnd end;
    if (child->pid < 0) return end;
    int status = 0;
    pid_t r;
    do r = waitpid(child->pid, &status, 0);
    while (r < 0 && errno == EINTR);
    child->pid = -1;
    if (r >= 0 && WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
    if (r >= 0 && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.succeeded = end.exit_status == 0;
    if (child->log >= 0) {
        end.said = memory_file_text(child->log);
        close(child->log);
        child->log = -1;
    }
    return end;
}
