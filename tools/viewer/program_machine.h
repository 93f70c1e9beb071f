// This program's ShowMachine (platform/show_machine.h), registered at static
// initialisation: the scene table, the state before frame 0 kept at the
// first PC timer read, the reference run in a child process, seeking from
// its store, and its tape.
#pragma once

#include "tools/viewer/reference_child.h"

// The executable the reference run starts (by default /proc/self/exe, the
// program itself); tests name the built program instead.
void set_reference_executable(const char* path);

// The running reference run, for tests to watch or end.
const ReferenceChild& reference_child();
