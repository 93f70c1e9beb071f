// Running ffmpeg as a child process fed through a pipe, never through a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    int input = -1;  // write end of the pipe on the child's standard input, or -1
};

// The full path of an executable found on PATH, or "" when there is none.
std::string find_on_path(const char* name);

// Starts arguments[0] (a full path) with the arguments; with_input gives it
// a pipe on standard input. pid stays -1 when it cannot be started.
ChildProcess start_child(const std::vector<std::string>& arguments, bool with_input);

// Writes all of data to the child's pipe; false once the child has gone.
bool write_to_child(ChildProcess* child, const void* data, std::size_t size);

// Closes the pipe and waits; true when the child exited with status 0.
bool finish_child(ChildProcess* child);
