#include "tools/brondavo-capture/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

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

ChildProcess start_child(const std::vector<std::string>& arguments, const std::vector<ChildDescriptor>& fds)
{
    ChildProcess child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Each descriptor first moves out of the way of every target number, so
    // one dup2 never overwrites what a later one copies; dup2 clears
    // close-on-exec on the child's copy only.
    std::vector<int> moved;
    for (const ChildDescriptor& d : fds) moved.push_back(fcntl(d.ours, F_DUPFD_CLOEXEC, 64));
    for (std::size_t i = 0; i < fds.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, moved[i], fds[i].theirs);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int status = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : moved) close(fd);
    if (status == 0) child.pid = pid;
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

bool finish_child(ChildProcess* child)
{
    if (child->pid < 0) return false;
    int status = 0;
    pid_t r;
    do r = waitpid(child->pid, &status, 0);
    while (r < 0 && errno == EINTR);
    child->pid = -1;
    return r >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
