// The reference run as a child process: the executable started again by
// itself with the hidden option, sharing the store through an inherited
// memfd. It is headless, its standard streams are /dev/null and it holds no
// other descriptor, so it never touches the terminal, the display or the
// sound device; it runs in a process group of its own (the terminal's
// Ctrl+C and Ctrl+Z are the parent's) and dies with the thread that started
// it. When it fails or is killed, the store keeps what it published.
#pragma once

#include <cstdint>

#include "tools/viewer/show_store.h"

struct ReferenceChild {
    int pid;  // 0 when none is running (never started, or reaped)
    ShowStore store;
    std::int64_t store_size;
};

// Makes and maps the store for N frames a second and starts `executable`
// (the brondavo program) on it with the pack and module at these paths.
// The store stays {nullptr} when no memory could be had; pid stays 0 when
// the child could not start.
ReferenceChild start_reference_child(const char* executable, int frames_per_second, const char* pack_path,
                                     const char* module_path);
// True while the child runs; reaps it once it has ended.
bool reference_child_running(ReferenceChild* child);
// Kills and reaps the child if it runs; the store stays as it was left.
void stop_reference_child(ReferenceChild* child);
// Unmaps the store (once nothing reads it any more).
void release_reference_store(ReferenceChild* child);

// The hidden option's side, in the child: argv is the executable,
// reference_run_option, the store's descriptor, the parent's pid, the pack
// and the module. Returns the exit status.
int reference_child_main(int argc, char** argv);
