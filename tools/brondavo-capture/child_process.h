// Running ffmpeg as a child process fed through pipes, never through a shell.
// The child dies with the capture (the kernel's parent-death signal), so a
// killed capture leaves no encoder running on; what it says on standard
// error is kept, for the capture to say what went wrong in one line.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    int log = -1;  // an unnamed in-memory file holding the child's standard error
};

// A descriptor of ours that the child gets under another number.
struct ChildDescriptor {
    int ours;
    int theirs;
};

// The full path of an executable found on PATH, or "" when there is none.
std::string find_on_path(const char* name);

// Starts arguments[0] (a full path) with the arguments and the given
// descriptors (all others of ours are closed on exec), its standard error
// into `log`; pid stays -1, with errno set, when it cannot be started.
ChildProcess start_child(const std::vector<std::string>& arguments, const std::vector<ChildDescriptor>& fds);

// A pipe whose write end is ours (close-on-exec) and whose read end a
// child will get, widened to 1 MiB where the system allows: five frames,
// so neither side waits on each one.
bool make_wide_pipe(int* read_end, int* write_end);

// Writes all of data to fd; false once the reader has gone.
bool write_all(int fd, const void* data, std::size_t size);

// How the child ended, and what it said.
struct ChildEnd {
    bool succeeded = false;  // exited with status 0
    int exit_status = -1;    // its exit status, or -1
    int signal = 0;          // the signal that ended it, or 0
    std::string said;        // its standard error (the first 64 KiB)
};

// Waits for the child and closes its log.
ChildEnd finish_child(ChildProcess* child);

// An unnamed in-memory file for a child to write into (as its progress
// report), and what it holds (the first 64 KiB); -1 when none can be made.
int make_memory_file(const char* name);
std::string memory_file_text(int fd);
