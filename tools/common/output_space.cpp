#include "tools/common/output_space.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Below this, giving the blocks back costs less than the two processes
// that would take it over (about 0.15 ms a megabyte on ext4, against some
// 0.3 ms for the processes).
constexpr off_t worth_releasing_bytes = off_t{8} << 20;

}  // namespace

bool reserve_file_space(int fd, std::int64_t bytes)
{
    if (bytes <= 0) return false;
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    if (limit.rlim_cur != RLIM_INFINITY && static_cast<std::uint64_t>(bytes) > limit.rlim_cur) return false;
    // fallocate, not posix_fallocate: where the file system cannot reserve,
    // the C library's stand-in writes every block, which is the cost to save.
    return fallocate(fd, 0, 0, static_cast<off_t>(bytes)) == 0;
}

int hold_replaced_file(int directory, const char* leaf)
{
    const int held = openat(directory, leaf, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0) return -1;
    struct stat st;
    if (fstat(held, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        st.st_blocks * 512 < worth_releasing_bytes) {
        close(held);
        return -1;
    }
    return held;
}

void release_replaced_file(int held)
{
    if (held < 0) return;
    // The releasing process is a grandchild, which no one need wait for: its
    // parent ends at once and is reaped here. It keeps nothing else open, so
    // that no pipe's reader waits for it, and takes no signal, so that the
    // tool's clean-up never runs in it.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const pid_t child = fork();
    if (child == 0) {
        if (fork() == 0) {
            if (held > 0) close_range(0, static_cast<unsigned>(held) - 1, 0);
            close_range(static_cast<unsigned>(held) + 1, ~0u, 0);
            close(held);
        }
        _exit(0);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    close(held);
    if (child > 0)
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
}
