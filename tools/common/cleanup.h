// What a tool leaves behind when it stops early: nothing. Temporary files
// and directories are registered here while they exist; a failure, or a
// signal that ends the tool (INT, TERM, HUP, QUIT, and PIPE for tools that write
// to a pipe themselves), removes them, and ends any child first.
#pragma once

#include <sys/types.h>

#include <string>

// Installs the handlers. With `on_sigpipe`, a closed pipe ends the tool as
// it ends any Unix tool, after the clean-up; without, SIGPIPE is ignored and
// the failed write reports it.
void cleanup_on_signals(bool on_sigpipe);

// A path to remove (a directory with everything in it); the slot for
// cleanup_forget, or -1 when the table is full or the path too long.
int cleanup_add(const char* path, bool directory);
// The path is no longer temporary (renamed into place, or removed).
void cleanup_forget(int slot);

// A child process to kill and reap before the files go (it may be writing
// them); 0 forgets it.
void cleanup_set_child(pid_t pid);

// Removes everything registered, now (a failure's exit path).
void cleanup_now();

// Removes everything registered, says "TOOL: message" on standard error
// and ends the tool with status 1.
[[noreturn]] void fail_cleanly(const char* tool, const std::string& message);

// Removes everything registered and ends the tool by the signal `number`, as
// the signal itself would have (a tool whose reader left ends by SIGPIPE).
[[noreturn]] void cleanup_and_end_by(int number);
