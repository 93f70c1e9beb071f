// Running ffmpeg as a child process fed through pipes, never through a shell.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
};

// A descriptor of ours that the child gets under another number.
struct ChildDescriptor {
    int ours;
    int theirs;
};

// The full path of an executable found on PATH, or "" when there is none.
std::string find_on_path(const char* name);

// Starts arguments[0] (a full path) with the arguments and the given
// descriptors (all others of ours are closed on exec); pid stays -1 when
// it cannot be started.
ChildProcess start_child(const std::vector<std::string>& arguments, const std::vector<ChildDescriptor>& fds);

// A pipe whose write end is ours (close-on-exec) and whose read end a
// child will get, widened to 1 MiB where the system allows: five frames,
// so neither side waits on each one.
bool make_wide_pipe(int* read_end, int* write_end);

// Writes all of data to fd; false once the reader has gone.
bool write_all(int fd, const void* data, std::size_t size);

// Waits for the child; true when it exited with status 0.
bool finish_child(ChildProcess* child);
