/*
 * Runs the reference show in a second process that shares one memfd with this one. The parent
 * sizes and maps the memfd, lays the store out in it and spawns the executable with the memfd as a
 * fixed descriptor. The child enters at reference_child_main, maps the same memory, does the
 * start-up and fills the store. After that the two sides meet only in the store's published
 * counters and outcome, and in the exit that waitpid reports. The parent must poll
 * reference_child_running to notice a child that died without setting an outcome.
 */
#include "tools/viewer/reference_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "platform/headless.h"
#include "platform/show_machine.h"
#include "tools/common/headless_show.h"
#include "tools/viewer/carried_state.h"
#include "tools/viewer/reference_run.h"

extern char** environ;

namespace {

// The first number after the standard streams, so everything from 4 up can be closed in the child.
constexpr int child_store_descriptor = 3;
constexpr int child_niceness = 10;  // the live show comes first

alignas(64) std::uint8_t child_state_before_first_frame[carried_state_bytes];

// The store's descriptor above the ones the child's are made from.
int descriptor_above_three(int fd)
{
    // If the memfd were already 3, the dup2 in spawn_child would copy it onto itself, and plain
    // dup2 then leaves close-on-exec set. Moving it to 4 or above makes the dup2 a real copy.
    if (fd > child_store_descriptor) return fd;
    // Takes the lowest free descriptor from 4 up, or gives -1, which the caller tests for. The old
    // one is closed either way.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, child_store_descriptor + 1);
    close(fd);
    return moved;
}

int spawn_child(const char* executable, int store_fd, const char* pack_path, const char* module_path)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added: the copy to 3, which survives the exec, comes first,
    // and the close from 4 up, which takes the original, comes last.
    posix_spawn_file_actions_adddup2(&actions, store_fd, child_store_descriptor);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, child_store_descriptor + 1);
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals would pass through the exec, so the child gets an empty mask and
    // default actions whatever the parent has set.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Without its flag here, an attribute set above has no effect.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    const std::string descriptor = std::to_string(child_store_descriptor);
    const std::string parent = std::to_string(getpid());
    // The order must match what reference_child_main reads: descriptor in argv[2], parent's pid in
    // argv[3], pack in argv[4], module in argv[5].
    char* const argv[] = {const_cast<char*>(executable),
                          const_cast<char*>(reference_run_option),
                          const_cast<char*>(descriptor.c_str()),
                          const_cast<char*>(parent.c_str()),
                          const_cast<char*>(pack_path),
                          const_cast<char*>(module_path),
                          nullptr};
    pid_t pid = 0;
    const int result = posix_spawn(&pid, executable, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number rather than -1, so anything but 0 is a failure, passed
    // on as pid 0.
    return result == 0 ? pid : 0;
}

}  // namespace

ReferenceChild start_reference_child(const char* executable, int frames_per_second, const char* pack_path,
                                     const char* module_path)
{
    ReferenceChild child{0, {nullptr}, 0};
    const std::int64_t bytes = store_bytes(frames_per_second);
    int fd = memfd_create("brondavo-reference-run", MFD_CLOEXEC);
    if (fd < 0) return child;
    fd = descriptor_above_three(fd);
    void* memory = MAP_FAILED;
    // Growing a new memfd gives zero bytes, which store_init expects.
    if (fd >= 0 && ftruncate(fd, bytes) == 0)
        memory = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory != MAP_FAILED) {
        // The header must be in place before the spawn, because the child's store_open checks it.
        child.store = store_init(memory, frames_per_second);
        child.store_size = bytes;
        child.pid = spawn_child(executable, fd, pack_path, module_path);
        // The store is kept although nothing will fill it: it carries the reason, and seeks still
        // work from the state before frame 0.
        if (child.pid == 0) store_fail(child.store, "the reference run could not start");
    }
    // The mapping outlives the descriptor, and the child has its own copy.
    if (fd >= 0) close(fd);
    return child;
}

bool reference_child_running(ReferenceChild* child)
{
    if (child->pid == 0) return false;
    int status = 0;
    // WNOHANG gives 0 while the child lives. Its pid or an error both count as ended.
    if (waitpid(child->pid, &status, WNOHANG) == 0) return true;
    // Once reaped, the number may go to another process, so it must not be waited for or killed
    // again.
    child->pid = 0;
    // A child that got through run_reference has set an outcome. One still at running was killed,
    // or left before it could report, as when it could not map the store.
    if (child->store.base != nullptr && store_outcome(child->store) == StoreOutcome::running)
        store_fail(child->store, "the reference run ended early");
    return false;
}

void stop_reference_child(ReferenceChild* child)
{
    if (child->pid != 0) {
        // SIGKILL cannot be caught or blocked, so the wait below does not hang on a busy child.
        // The outcome is not touched and may stay at running.
        kill(child->pid, SIGKILL);
        int status = 0;
        waitpid(child->pid, &status, 0);
        child->pid = 0;
    }
}

void release_reference_store(ReferenceChild* child)
{
    stop_reference_child(child);
    if (child->store.base != nullptr) munmap(child->store.base, static_cast<std::size_t>(child->store_size));
    // Cleared so that a second release does nothing and the store functions that test for a null
    // base report nothing ready.
    child->store = {nullptr};
    child->store_size = 0;
}

int reference_child_main(int argc, char** argv)
{
    if (argc != 6) return 2;
    // Dies with its parent; if that is already gone, ends at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Checked after the prctl: a parent that died before it sends no signal, but the child then
    // has another parent pid.
    if (getppid() != std::atoi(argv[3])) return 1;
    setpriority(PRIO_PROCESS, 0, child_niceness);
    platform_select_headless();

    const int fd = std::atoi(argv[2]);
    struct stat st;
    if (fstat(fd, &st) != 0) return 1;
    void* memory =
        mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) return 1;
    const ShowStore store = store_open(memory, st.st_size);
    if (store.base == nullptr) return 1;

    // Start-up as the program's: the same pack bytes, tables and images.
    std::string error;
    // From here on a failure can be explained in the store. The earlier returns leave the outcome
    // for the parent to set.
    if (!read_pack(argv[4], &error)) {
        store_fail(store, error.c_str());
        return 1;
    }
    build_lookup_tables();
    decode_assets();
    save_carried_state(child_state_before_first_frame);
    return run_reference(store, child_state_before_first_frame, argv[5]) ? 0 : 1;
}
